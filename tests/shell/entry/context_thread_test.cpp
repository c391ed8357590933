/*
 * Checks that the application context is built on a separate thread with a fixed name and a large
 * enough stack, and that an exception thrown there comes back to the caller as an error value.
 */
#include "entry/context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/app_context.hpp"

namespace tidra {
namespace {

struct ThreadFacts {
  bool other_thread = false;
  std::string name;
  std::size_t stack_size = 0;
};

TEST(ContextThread, BuildsOnANamedThreadWithAn8MiBStack) {
  const pthread_t caller = pthread_self();
  ThreadFacts facts;
  // The lambda writes facts by reference from the other thread, so they are read only after this
  // call has returned.
  auto context = run_on_context_thread([&] {
    facts.other_thread = !pthread_equal(pthread_self(), caller);
    // Linux thread names take at most 15 characters plus the terminating null.
    std::array<char, 16> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    facts.name = name.data();
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &facts.stack_size);
    pthread_attr_destroy(&attributes);
    return build_app_context(AssetTable{});
  });

  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->settings.identifier, "com.vendrix.lumora");
  EXPECT_TRUE(facts.other_thread);
  EXPECT_EQ(facts.name, kContextThreadName);
  EXPECT_LE(std::strlen(kContextThreadName), 15U);  // longer names are refused by Linux
  // A lower bound is enough, since the system may provide more stack than was asked for.
  EXPECT_GE(facts.stack_size, kContextThreadStackBytes);
}

TEST(ContextThread, AnyFailureInsideIsReportedAtTheJoinWithoutDetails) {
  const std::array<std::function<AppContext()>, 3> failing = {
      []() -> AppContext { throw std::runtime_error("secret detail"); },
      []() -> AppContext { throw 42; },
      []() -> AppContext { throw std::bad_alloc(); },
  };
  for (const auto& build : failing) {
    auto context = run_on_context_thread(build);
    ASSERT_FALSE(context.has_value());
    EXPECT_EQ(context.error().kind, ContextThreadError::Kind::Panicked);
    EXPECT_TRUE(context.error().message.empty());
  }
}

}  // namespace
}  // namespace tidra
