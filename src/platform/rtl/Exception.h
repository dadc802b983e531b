#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace rtl {

/// Root of every error the system raises: a message text, nothing else.
class Exception : public std::exception {
public:
  explicit Exception(std::string message);

  const char* what() const noexcept override;
  const std::string& Message() const noexcept { return message_; }
  /// Callers that add context before re-raising replace the text in place.
  void SetMessage(std::string message) { message_ = std::move(message); }

private:
  std::string message_;
};

/// Root of the errors about what a user gave or reached: data, files, servers, settings. Their
/// text is for the user and names what went wrong.
class EUserError : public Exception {
public:
  using Exception::Exception;
};

/// Root of the faults in the system's own wiring: an object used before it got what it needs, of
/// another class than expected, or an error from outside the system that nothing maps.
class EInternalError : public Exception {
public:
  using Exception::Exception;
};

/// A call made before its object got what the call needs. The text is "<call>: <missing>".
class EUsageError : public EInternalError {
public:
  EUsageError(std::string_view call, std::string_view missing);
};

/// A text that cannot be converted to the value asked for.
class EConvertError : public EUserError {
public:
  using EUserError::EUserError;
};

/// An object that is not of the class an operation needs.
class EInvalidCast : public EInternalError {
public:
  using EInternalError::EInternalError;
};

/// A file or stream that cannot be read, written, created or found.
class EIOError : public EUserError {
public:
  using EUserError::EUserError;
};

/// A file another program holds, so that it cannot be opened as asked.
class EFileInUse : public EIOError {
public:
  using EIOError::EIOError;
};

/// An error reported by a database engine, with what a caller can act on.
class EDatabaseError : public EUserError {
public:
  EDatabaseError(std::string message, int errorCode = 0, std::string sqlState = {}, std::string statement = {});

  int ErrorCode() const noexcept { return errorCode_; }
  const std::string& SqlState() const noexcept { return sqlState_; }
  const std::string& Statement() const noexcept { return statement_; }

private:
  int errorCode_;
  std::string sqlState_;
  std::string statement_;
};

/// The connection to the database server is gone: the server went away, the socket closed or
/// the session was killed. Nothing more runs on it; what its open transaction held is undone by
/// the server, and a caller stops instead of trying row after row.
class EConnectionLost : public EDatabaseError {
public:
  using EDatabaseError::EDatabaseError;
};

/// The connection was lost while a COMMIT (or a statement that commits on its own) was on its way:
/// whether the server committed it is not known.
class ECommitInDoubt : public EConnectionLost {
public:
  using EConnectionLost::EConnectionLost;
};

/// The engine stopped a statement before its end because it was asked to (an interrupt, a killed
/// query): nothing is wrong with the connection, and the caller asked for it or was told.
class EStatementCancelled : public EDatabaseError {
public:
  using EDatabaseError::EDatabaseError;
};

/// A run that was stopped on purpose; callers treat it as a quiet end, not a failure to report.
class EAbort : public Exception {
public:
  using Exception::Exception;
};

/// Re-raises the error being handled with context before and after its text, keeping its class
/// (and with it a database error's code, SQLSTATE and statement). An error from outside the
/// system is raised as an EInternalError with that text, the original nested in it. Call it only
/// inside a catch block.
[[noreturn]] void RethrowWithContext(std::string_view before, std::string_view after = {});

} // namespace rtl
