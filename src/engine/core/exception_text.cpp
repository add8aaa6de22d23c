/*
 * Gets at a stored exception's message by rethrowing and catching it, the standard way to look
 * inside an exception_ptr.
 */
#include "bimbop/engine/core/exception_text.h"

namespace engine {

std::string ExceptionText(const std::exception_ptr& failure) {
    // Rethrowing a null pointer is undefined behaviour.
    if (!failure) {
        return "unknown exception (empty exception pointer)";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& thrown) {
        return thrown.what();
    } catch (...) {
        return "unknown exception (not a std::exception)";
    }
}

}  // namespace engine
