// The web game: the nursery scene in the page's canvas, saved in the
// browser's localStorage. main returns at once; the browser keeps framing.
// With "record" in the page's address (index.html?record) it records the
// play as nursery --record does, into the page's memory; a "Save recording"
// button (and nurseryRecording() in the console) hands it out as a file.
// A page handed a recording before it starts (window.nurseryReplay, its
// text) plays it through before the first frame, on a store of its own, and
// then holds that moment still: the speed figures draw the render
// benchmark's busy play so, the very state the desktop draws.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "content/NurseryReplay.h"
#include "content/NurseryScene.h"
#include "content/StateHash.h"
#include "platform/Engine.h"
#include "platform/core/DebugLog.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/InputRecording.h"
#include "platform/core/World.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebStoreBackend.h"
#include "player/PlayerManager.h"

// Where she stands and how many items she carries, as JSON ("null" before
// the scene is up): the page's tests steer by it and check that the game goes
// on as it was.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nursery_web_probe() {
  static std::string out;
  PlayerManager* p = PlayerManager::instance.Get();
  if (!p) return "null";
  const engine::Vec3 at = p->GetNode().Position();
  out = nlohmann::json{{"carried", p->stackedAmount}, {"x", at.x}, {"z", at.z}}.dump();
  return out.c_str();
}

namespace {

// The recording in the page's memory (the page has no files): the recorder
// flushes every write and ends each at the text's end, which keeps these two
// up to date.
char* gRecordingText = nullptr;
size_t gRecordingSize = 0;
engine::World* gWorld = nullptr;
std::unique_ptr<engine::InputRecorder> gRecorder;
std::unique_ptr<content::StateHash> gHash;

// clang-format off
EM_JS(int, web_wants_recording, (), {
  return new URLSearchParams(window.location.search).has("record") ? 1 : 0;
});

// The recording the page was handed to play (window.nurseryReplay), or
// null; to be freed.
EM_JS(char*, web_replay_text, (), {
  if (typeof window.nurseryReplay !== "string") return 0;
  var size = lengthBytesUTF8(window.nurseryReplay) + 1;
  var text = _malloc(size);
  stringToUTF8(window.nurseryReplay, text, size);
  return text;
});

// What the replay came to: window.nurseryReplayed, {frames, hash, nodes,
// carried} or {error}.
EM_JS(void, web_replayed, (int frames, const char* hash, int nodes, int carried,
                           const char* error), {
  window.nurseryReplayed = error ? {error: UTF8ToString(error)}
                                 : {frames: frames, hash: UTF8ToString(hash), nodes: nodes,
                                    carried: carried};
});

// The way out of the page: a small button that saves the recording as a
// file, and a function for the console (and the page's tests).
EM_JS(void, web_offer_recording, (), {
  window.nurseryRecording = function() { return UTF8ToString(Module._nursery_web_recording()); };
  var b = document.createElement("button");
  b.id = "save-recording";
  b.textContent = "Save recording";
  b.style.cssText = "position:fixed;left:8px;bottom:8px;z-index:5;font:13px sans-serif;" +
                    "opacity:0.75;padding:6px 10px;border-radius:6px;border:1px solid #888";
  b.addEventListener("click", function() {
    var url = URL.createObjectURL(new Blob([window.nurseryRecording()],
                                           {type: "text/plain"}));
    var a = document.createElement("a");
    a.href = url;
    a.download = "nursery-" + new Date().toISOString().replace(/[:.]/g, "-") + ".rec";
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
  });
  document.body.appendChild(b);
});
// clang-format on

}  // namespace

// The recording so far, with an end line for the state the game is in now
// (the page goes on recording): a file nursery-sim --replay plays. Empty
// when the page does not record.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nursery_web_recording() {
  static std::string out;
  if (!gRecorder || !gWorld) return "";
  if (gHash) gHash->Follow();
  const uint64_t hash = gHash ? gHash->Value() : content::StateHash(*gWorld).Value();
  out = std::string(gRecordingText ? gRecordingText : "", gRecordingSize) +
        engine::InputRecording::EndLine(gRecorder->Frames(), content::StateHash::Text(hash)) + "\n";
  return out.c_str();
}

// Plays the page's recording on `world` (fresh, no scene yet, no renderer:
// its frames draw nothing); false when it does not read.
bool PlayHandedRecording(engine::World& world, const char* text) {
  std::istringstream in(text);
  std::string why;
  static std::optional<engine::InputRecording> recording;  // the replay reads it as it plays
  recording = engine::InputRecording::Parse(in, "the page's replay", &why);
  if (!recording) {
    std::fprintf(stderr, "nursery: %s\n", why.c_str());
    web_replayed(0, "", 0, 0, why.c_str());
    return false;
  }
  content::NurseryReplay replay(world, *recording);
  while (replay.Step()) {
  }
  const PlayerManager* p = PlayerManager::instance.Get();
  web_replayed(static_cast<int>(replay.FramesPlayed()),
               content::StateHash::Text(replay.Hash()).c_str(), static_cast<int>(world.NodeCount()),
               p ? p->stackedAmount : -1, nullptr);
  return true;
}

int main() {
  engine::DebugLog::SetToStandardError(true);
  // They live as long as the page: the frame loop outlives main.
  static engine::Engine world;
  std::string error;
  char* replayText = web_replay_text();
  // Played before the window's renderer draws every frame of it.
  const bool replayed = replayText && PlayHandedRecording(world, replayText);
  std::free(replayText);
  static std::unique_ptr<engine::WebApp> app = engine::WebApp::Create(world, &error);
  if (!app) {
    std::fprintf(stderr, "nursery: %s\n", error.c_str());
    return 1;
  }
  if (replayed) {
    app->HoldStill(true);  // on the replay's own store: the player's is not touched
  } else {
    auto store = std::make_unique<engine::WebStoreBackend>();
    app->UseStore(store.get());
    world.SetStore(std::move(store));
  }
  if (!app->MakeRenderer(&error)) {
    std::fprintf(stderr, "nursery: cannot draw: %s\n", error.c_str());
    return 1;
  }
  gWorld = &world;
  if (!replayed && web_wants_recording()) {
    gRecorder = engine::InputRecorder::OpenStream(
        world, open_memstream(&gRecordingText, &gRecordingSize), "the page's recording", &error);
    if (gRecorder) {
      // The hash begins after the first frame, as a replay's does.
      gRecorder->BeforeEachFrame([](int64_t before) {
        if (before == 1)
          gHash = std::make_unique<content::StateHash>(*gWorld);
        else if (gHash)
          gHash->Follow();
      });
      web_offer_recording();
    } else {
      std::fprintf(stderr, "nursery: %s\n", error.c_str());
    }
  }
  if (!replayed) world.LoadScene(content::NurseryScene::Register(world));
  app->Run();
  return 0;
}
