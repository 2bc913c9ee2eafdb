#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace veyra {

// Longest a test waits for one task before giving up (a hung task fails the test instead of
// hanging the whole program).
inline constexpr std::chrono::milliseconds kAwaitLimit{60000};

// Thrown by await() when the task did not finish within its limit.
class AwaitTimedOut : public std::runtime_error {
public:
    AwaitTimedOut() : std::runtime_error("task did not finish in time") {}
};

namespace coro_test_detail {

template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <>
struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <class T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop) {
        outcome->loop->quit();
    }
}

}  // namespace coro_test_detail

// Runs the event loop until the task finishes; returns its value or rethrows its exception.
// (QCoro::waitFor never returns when the task throws, and needs a default-constructible T.)
template <class T>
T await(QCoro::Task<T>&& task, std::chrono::milliseconds limit = kAwaitLimit) {
    auto outcome = std::make_shared<coro_test_detail::Outcome<T>>();
    coro_test_detail::collect<T>(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        outcome->loop = &loop;
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done) {
        throw AwaitTimedOut();
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome->value);
    }
}

// Runs the task and returns the exception of type E it throws. Records a test failure (and
// returns nullopt) when it finishes normally or throws something else.
template <class E, class T>
std::optional<E> expectThrows(QCoro::Task<T>&& task,
                              std::chrono::milliseconds limit = kAwaitLimit) {
    try {
        await(std::move(task), limit);
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "expected " << typeid(E).name() << ", got " << typeid(other).name() << ": "
                      << other.what();
        return std::nullopt;
    } catch (...) {
        ADD_FAILURE() << "expected " << typeid(E).name() << ", got a non-standard exception";
        return std::nullopt;
    }
    ADD_FAILURE() << "expected " << typeid(E).name() << ", but the task finished normally";
    return std::nullopt;
}

}  // namespace veyra
