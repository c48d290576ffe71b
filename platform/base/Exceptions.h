#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// Base of the errors the program raises and catches by kind. The message is
// kept as a QString so that it round-trips non-ASCII text unchanged.
class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Raised where an object that must exist is missing.
class NilObjectException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace platform
