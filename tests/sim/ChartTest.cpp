// The run as a picture: the chart script draws a short run's report into a
// PNG of the size asked for, and what it plots is the report's numbers and
// nothing else; the report's time series add up to its totals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>

#include "app/sim/ChartScript.h"
#include "app/sim/Simulator.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Width and height from a PNG's header; zeros when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || !std::equal(signature, signature + 8, b) || std::string(b + 12, b + 16) != "IHDR")
    return {0, 0};
  auto be = [&](int at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
  };
  return {be(16), be(20)};
}

Json ReadJson(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return Json::parse(s.str());
}

class Chart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim::SimOptions o;
    // Short (the sanitizer build runs it once per test), ending a quarter
    // into its second minute: a partial minute at the end.
    o.minutes = 1.25;
    o.seed = 11;
    o.startMoney = 40;  // something built and bought within the run
    report_ = new sim::SimReport(sim::Simulator(o).Run());
  }
  static void TearDownTestSuite() { delete report_; }
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("nursery-chart-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }

  static sim::SimReport* report_;
  fs::path dir_;
};
sim::SimReport* Chart::report_ = nullptr;

TEST_F(Chart, TheReportsTimeSeriesAddUpToItsTotals) {
  const sim::SimReport& r = *report_;
  const auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); };
  ASSERT_EQ(r.perMinute.visitsHappy.size(), 2u) << "a whole minute and a quarter";
  EXPECT_EQ(sum(r.perMinute.visitsHappy), r.visitsHappy);
  EXPECT_EQ(sum(r.perMinute.visitsAngry), r.visitsAngry);
  EXPECT_EQ(sum(r.perMinute.visitsUnfed), r.visitsUnfed);
  EXPECT_EQ(sum(r.perMinute.familiesPaid), r.familiesPaid);
  ASSERT_EQ(r.walletPerSecond.size(), 76u) << "0 s to 75 s";
  EXPECT_EQ(r.walletPerSecond.front(), 40);
  for (size_t m = 0; m < r.walletPerMinute.size(); ++m)
    EXPECT_EQ(r.walletPerMinute[m], r.walletPerSecond[m * 60]) << "minute " << m;
  EXPECT_GT(r.visitsHappy, 0);
  ASSERT_FALSE(r.sites.empty());
  EXPECT_TRUE(r.sites.front().builtAt) << "a site built: a mark on the chart";
}

TEST_F(Chart, IsAPngOfTheSizeAskedForAndPlotsTheReportsNumbers) {
  std::string error;
  ASSERT_TRUE(sim::ChartScript::Draw(report_->ToJson(), At("run.png"), 900, 640, &error,
                                     At("plotted.json")))
      << error;
  EXPECT_EQ(PngSize(At("run.png")), std::make_pair(900u, 640u));
  const Json plotted = ReadJson(At("plotted.json"));
  const Json report = Json::parse(report_->ToJson());
  EXPECT_EQ(plotted["wallet"], report["wallet_per_second"]);
  EXPECT_EQ(plotted["wallet_minutes"].size(), report["wallet_per_second"].size());
  EXPECT_EQ(plotted["happy"], report["visits_per_minute"]["happy"]);
  EXPECT_EQ(plotted["angry"], report["visits_per_minute"]["angry"]);
  EXPECT_EQ(plotted["unfed"], report["visits_per_minute"]["unfed"]);
  EXPECT_EQ(plotted["families_paid"], report["families_paid_per_minute"]);
  // A mark for every site built during the run and every upgrade bought.
  size_t marks = report["upgrades"].size();
  for (const Json& s : report["sites"])
    if (!s["built_at_s"].is_null() && s["built_at_s"].get<double>() > 0) ++marks;
  EXPECT_EQ(plotted["marks"].size(), marks);
  for (const Json& m : plotted["marks"]) {
    bool found = false;
    for (const Json& u : report["upgrades"])
      found = found || std::abs(u["at_s"].get<double>() / 60 - m["minute"].get<double>()) < 1e-9;
    for (const Json& s : report["sites"])
      found = found || (!s["built_at_s"].is_null() && std::abs(s["built_at_s"].get<double>() / 60 -
                                                               m["minute"].get<double>()) < 1e-9);
    EXPECT_TRUE(found) << m.dump();
  }
}

// The same report with other numbers gives a chart of those numbers: the
// script has no other source (no second run, no store, no log).
TEST_F(Chart, AnAlteredReportIsDrawnAsAltered) {
  Json report = Json::parse(report_->ToJson());
  for (Json& w : report["wallet_per_second"]) w = w.get<int>() * 3 + 7;
  report["visits_per_minute"]["unfed"] = {9, 2};
  report["families_paid_per_minute"] = {4, 4};
  report["upgrades"] = Json::array({{{"key", "stackAmountLevel"}, {"level", 2}, {"at_s", 90.0}}});
  std::string error;
  ASSERT_TRUE(
      sim::ChartScript::Draw(report.dump(), At("a.png"), 640, 480, &error, At("plotted.json")))
      << error;
  const Json plotted = ReadJson(At("plotted.json"));
  EXPECT_EQ(plotted["wallet"], report["wallet_per_second"]);
  EXPECT_EQ(plotted["unfed"], Json({9, 2}));
  EXPECT_EQ(plotted["families_paid"], Json({4, 4}));
  bool upgradeMark = false;
  for (const Json& m : plotted["marks"])
    upgradeMark = upgradeMark || (m["kind"] == "upgrade" && m["minute"] == 1.5);
  EXPECT_TRUE(upgradeMark);
  EXPECT_EQ(PngSize(At("a.png")), std::make_pair(640u, 480u));
}

TEST_F(Chart, WhatIsNoReportDrawsNothingAndSaysSo) {
  std::string error;
  EXPECT_FALSE(sim::ChartScript::Draw("{\"seed\": 1}", At("none.png"), 640, 480, &error));
  EXPECT_NE(error.find("failed"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(At("none.png")));
}

}  // namespace
