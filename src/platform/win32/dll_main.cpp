// Load and unload entry of the Windows DLL.
//
// The library has no global objects to construct, no state to set up and
// nothing to release, so the entry only accepts every notification. Each
// thread's sentence storage is not made here: the loader makes it, from the
// DLL's TLS directory (native_tls.h), when the thread starts.

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
