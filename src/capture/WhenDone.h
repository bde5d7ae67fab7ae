#pragma once

#include <QFuture>
#include <QObject>

#include <exception>
#include <optional>

// Continues on `context`'s thread with the operation's result, or hands its failure to `failed`;
// neither runs once `context` is gone.
template <typename T, typename Next, typename Failed>
void whenDone(QFuture<T> operation, QObject *context, Next next, Failed failed)
{
    operation.then(context, [next, failed](QFuture<T> done) {
        std::optional<T> result;
        try {
            result = done.result();
        } catch (const std::exception &error) {
            failed(error);
            return;
        }
        next(std::move(*result));
    });
}
