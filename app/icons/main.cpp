// nursery-icons: draws the web game's app icons from the game's own models
// into a folder (the web build's icons/), as PNGs at the sizes the page's
// manifest and meta tags name.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/icons/IconPainter.h"
#include "platform/sdl/OffscreenContext.h"

namespace {

bool Same(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  return std::string(std::istreambuf_iterator<char>(fa), {}) ==
         std::string(std::istreambuf_iterator<char>(fb), {});
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the web game's app icons with the game's renderer."};
  std::string out = "icons";
  app.add_option("--out", out, "folder to write the PNGs into (made when missing)");
  CLI11_PARSE(app, argc, argv);

  engine::OffscreenContext context;
  if (!context.Ok()) {
    std::fprintf(stderr, "nursery-icons: no GL context: %s\n", context.Error().c_str());
    return 1;
  }
  icons::IconPainter painter;
  if (!painter.Error().empty()) {
    std::fprintf(stderr, "nursery-icons: cannot draw: %s\n", painter.Error().c_str());
    return 1;
  }
  std::filesystem::create_directories(out);
  struct Icon {
    const char* file;
    int size;
    icons::IconPainter::Fit fit;
  };
  const Icon all[] = {{"icon-192.png", 192, icons::IconPainter::Fit::Full},
                      {"icon-512.png", 512, icons::IconPainter::Fit::Full},
                      {"icon-maskable-512.png", 512, icons::IconPainter::Fit::Maskable},
                      {"apple-touch-icon.png", 180, icons::IconPainter::Fit::Full}};
  for (const Icon& icon : all) {
    const engine::Bitmap b = painter.Paint(icon.size, icon.fit);
    const std::string path = (std::filesystem::path(out) / icon.file).string();
    if (b.Width() != icon.size || !b.WritePng(path + ".new")) {
      std::fprintf(stderr, "nursery-icons: could not draw or write %s\n", path.c_str());
      return 1;
    }
    // The same picture leaves the old file as it was, for the server's Last-Modified.
    if (Same(path, path + ".new"))
      std::filesystem::remove(path + ".new");
    else
      std::filesystem::rename(path + ".new", path);
  }
  std::printf("nursery-icons: %zu icons in %s\n", std::size(all), out.c_str());
  return 0;
}
