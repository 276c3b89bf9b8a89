// Internal faults: violated invariants of the core (a case the binding has
// already rejected reaching the core anyway). They are not expected failures
// (those are typed error values); the binding traps them at every entry,
// reports them on stderr with their source location and raises its
// internal-fault exception.
#ifndef TESK_FAULT_H_
#define TESK_FAULT_H_

#include <exception>
#include <string>

namespace tesk {

// Where a fault was raised. std::source_location would do, but clang 14 with
// libstdc++ 12 (the fuzzing toolchain) cannot compile it; the builtins behind
// it work on both compilers.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE(),
                                          const char* function = __builtin_FUNCTION()) {
    return SourceLocation(file, line, function);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }
  constexpr const char* function_name() const { return function_; }

 private:
  constexpr SourceLocation(const char* file, unsigned line, const char* function)
      : file_(file), line_(line), function_(function) {}
  const char* file_;
  unsigned line_;
  const char* function_;
};

class InternalFault : public std::exception {
 public:
  InternalFault(std::string message, SourceLocation location)
      : message_(std::move(message)), location_(location) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const SourceLocation& location() const { return location_; }

 private:
  std::string message_;
  SourceLocation location_;
};

// Stops the current call as an internal fault.
[[noreturn]] inline void internal_fault(
    std::string message, SourceLocation location = SourceLocation::current()) {
  throw InternalFault(std::move(message), location);
}

}  // namespace tesk

#endif  // TESK_FAULT_H_
