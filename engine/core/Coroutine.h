#pragma once
// The one place that includes the coroutine header. Older standard libraries (the browser build's)
// only have the experimental one; everything else uses nf::coro.

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#error                                                                                                       \
    "GCC 12 miscompiles temporaries in co_await expressions; build with clang: remove the build folder and configure again (CMake picks clang++), or pass -DCMAKE_CXX_COMPILER=clang++"
#endif

#if __has_include(<coroutine>) && !defined(NIGHTFOLD_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace nf::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace nf::coro
#else
#include <experimental/coroutine>
namespace nf::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace nf::coro
#endif

#if __has_include(<coroutine>) && !defined(NIGHTFOLD_EXPERIMENTAL_COROUTINES)
namespace nf::coro {
using std::noop_coroutine;
}
#else
namespace nf::coro {
using std::experimental::noop_coroutine;
}
#endif
