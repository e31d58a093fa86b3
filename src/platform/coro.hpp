// The one place that reaches the compiler's coroutine support: <coroutine> where the standard library
// has it, <experimental/coroutine> on older libc++ (the browser build's toolchain).
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace hz::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace hz::coro
#else
#include <experimental/coroutine>
namespace hz::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hz::coro
#endif
