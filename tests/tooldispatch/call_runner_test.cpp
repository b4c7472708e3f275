// The runner's two paths: a call, which the observer hears of, and a query of the card store,
// which runs at once unless a call runs and which nobody hears of.
#include "call_runner.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch.h"
#include "library_binding.h"

namespace {

TEST(CallRunner, CallsAreObservedAndAQueryInsideACallIsRefused) {
  xtool::DirectRunner runner;
  std::vector<bool> told;
  runner.set_call_observer([&](bool running) { told.push_back(running); });
  int queried = 0;
  const auto query = [&] {
    ++queried;
    return 7;
  };
  EXPECT_EQ(runner.query(query), 7);
  EXPECT_TRUE(told.empty());
  int32_t inside = 0;
  EXPECT_EQ(runner.run([&] {
    inside = runner.query(query);
    return 0;
  }),
            0);
  EXPECT_EQ(inside, xtool::kBusy);
  EXPECT_EQ(queried, 1) << "the query inside the call ran";
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// GetStatus, GetCard_Result and GetTrkData go by the query path, every other call by run().
TEST(CallRunner, OnlyTheCardStoreQueriesTakeTheQueryPath) {
  xtool::Libraries libs;
  ASSERT_TRUE(xtool::bind_libraries({std::string(FAKE_LIBRARIES) + "/both"}, libs).ok);
  xtool::DirectRunner runner;
  int calls = 0;
  runner.set_call_observer([&](bool running) { calls += running; });
  xtool::Dispatch d(libs, runner);
  d.CurrentModel = "XERV3";
  int32_t v = 0;
  char track[112] = {};
  d.GetStatus(&v);
  d.GetCard_Result(&v, &v, &v, &v, &v, &v, &v, &v);
  for (int t = 1; t <= 4; ++t) d.GetTrkData(t, &v, track);
  EXPECT_EQ(calls, 0);
  d.rs_PortOpen("1");
  d.Reset_Device();
  EXPECT_EQ(calls, 2);
  // The stand-in keeps a record of the calls: leave it empty for the next test.
  void* h = dlopen((std::string(FAKE_LIBRARIES) + "/both/libxerv3com.so.1").c_str(),
                   RTLD_NOW | RTLD_LOCAL);
  reinterpret_cast<void (*)()>(dlsym(h, "fake_clear"))();
  dlclose(h);
}

}  // namespace
