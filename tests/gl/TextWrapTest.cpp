// A long label breaks at its spaces into lines that fit its width, as few as
// that takes and as even as their number allows, before anything shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/GlAtlasTexture.h"
#include "platform/gl/TextAtlas.h"
#include "platform/sdl/OffscreenContext.h"

namespace engine {
namespace {

class TextWrap : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    atlas_ = std::make_unique<GlAtlasTexture>();
    glyphs_ = GlyphSource::Make();
    text_ = std::make_unique<TextAtlas>(*atlas_, glyphs_.get());
    ASSERT_TRUE(text_->Ok());
  }
  void TearDown() override {
    text_.reset();
    glyphs_.reset();
    atlas_.reset();
  }

  std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> lines;
    std::stringstream in(s);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  float Width(const std::string& s) { return text_->LayOut(s, kSize, 0).size.x; }

  static constexpr float kSize = 32;
  OffscreenContext context_;
  std::unique_ptr<GlAtlasTexture> atlas_;
  std::unique_ptr<GlyphSource> glyphs_;
  std::unique_ptr<TextAtlas> text_;
};

TEST_F(TextWrap, BreaksAtSpacesIntoFewEvenLinesThatFit) {
  const std::string sentence = "COLLECT COOKIE AND MILK TO FEED BABIES";
  const float whole = Width(sentence);
  struct Case {
    const char* name;
    float width;  // share of the sentence's width on one line
    size_t lines;
  };
  for (const Case& c : {Case{"fits", 1.05f, 1}, Case{"two", 0.8f, 2}, Case{"three", 0.4f, 3}}) {
    SCOPED_TRACE(c.name);
    const float width = whole * c.width;
    const std::string wrapped = text_->Wrap(sentence, kSize, width);
    const std::vector<std::string> lines = Split(wrapped);
    ASSERT_EQ(lines.size(), c.lines) << wrapped;
    std::string joined;
    float widest = 0, narrowest = 1e9f;
    for (const std::string& l : lines) {
      EXPECT_LE(Width(l), width) << l;
      widest = std::max(widest, Width(l));
      narrowest = std::min(narrowest, Width(l));
      joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, sentence);  // only spaces became breaks
    // Even: no line much shorter than the others (a greedy fill to 0.8 would
    // leave "BABIES" nearly alone; to 0.4, "BABIES" alone).
    EXPECT_GT(narrowest, widest * 0.6f) << wrapped;
  }
}

TEST_F(TextWrap, KeepsItsOwnBreaksAndWordsWhole) {
  // Its own breaks stay, each part wrapped alone.
  EXPECT_EQ(text_->Wrap("TAP & HOLD\nGO", kSize, 1000), "TAP & HOLD\nGO");
  const std::string two =
      text_->Wrap("COLLECT MONEY TO UNLOCK\nNEW AREAS", kSize, Width("COLLECT MONEY") * 1.1f);
  EXPECT_EQ(two, "COLLECT MONEY\nTO UNLOCK\nNEW AREAS");
  // A word wider than the width keeps whole on a line of its own (the
  // painter then shrinks it).
  EXPECT_EQ(text_->Wrap("UNBREAKABLEWORD AND", kSize, Width("UNBREAK")), "UNBREAKABLEWORD\nAND");
  EXPECT_EQ(text_->Wrap("", kSize, 100), "");
}

}  // namespace
}  // namespace engine
