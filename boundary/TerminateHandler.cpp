// The C++ runtime's default terminate handler prints the type of the exception that ended
// the process, through a demangler and a formatted-output library of some 60 KB together.
// No exception leaves an export (each catches everything), so the library never calls it;
// this definition takes the runtime's place and ends the process as that handler would.

#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
