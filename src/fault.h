// Internal faults: violated invariants of the core (a case the binding has
// already rejected reaching the core anyway). They are not expected failures
// (those are typed error values); the binding traps them at every entry,
// reports them on stderr with their source location and raises its
// internal-fault exception.
#ifndef TESK_FAULT_H_
#define TESK_FAULT_H_

#include <exception>
#include <source_location>
#include <string>

namespace tesk {

class InternalFault : public std::exception {
 public:
  InternalFault(std::string message, std::source_location location)
      : message_(std::move(message)), location_(location) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const std::source_location& location() const { return location_; }

 private:
  std::string message_;
  std::source_location location_;
};

// Stops the current call as an internal fault.
[[noreturn]] inline void internal_fault(
    std::string message, std::source_location location = std::source_location::current()) {
  throw InternalFault(std::move(message), location);
}

}  // namespace tesk

#endif  // TESK_FAULT_H_
