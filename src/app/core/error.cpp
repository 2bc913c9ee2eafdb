/*
 * Turns a stored exception back into user text by rethrowing it and catching AppError before the
 * more general std::exception.
 */
#include "core/error.h"

namespace veyra {

QString failureMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

}  // namespace veyra
