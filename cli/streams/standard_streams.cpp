#include "streams/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs what windows.h defines.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace levorant::cli {
namespace {

// One read or write system call moves at most this much.
constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

std::size_t Clamp(std::size_t size) { return size < MaxTransfer ? size : MaxTransfer; }

int Descriptor(Stream stream) { return stream == Stream::Output ? 1 : 2; }

}  // namespace

#if defined(_WIN32)

void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  if (!_isatty(_fileno(stdin))) _setmode(_fileno(stdin), _O_BINARY);
}

std::vector<std::string> Utf8Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 0; i < count; ++i) {
    // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
    arg.pop_back();  // the terminator
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}

long ReadStandardInput(char* data, std::size_t size) {
  for (;;) {
    const int got = _read(0, data, static_cast<unsigned>(Clamp(size)));
    if (got >= 0 || errno != EINTR) return got;
  }
}

namespace {

// errno for the system's error after a failed WriteFile: the codes that a
// write of standard output meets.
int WriteFileErrno(DWORD error) {
  switch (error) {
    case ERROR_NO_DATA:             // the reader has closed its end
    case ERROR_BROKEN_PIPE:         // (the reader of an anonymous pipe has gone)
    case ERROR_PIPE_NOT_CONNECTED:  // (wine's word for both)
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Standard output, which is in binary mode, is written with WriteFile itself:
// only the system's count and error are exact. The C runtime's _write loses
// both when a reader leaves in the middle of a write: wine's returns -1 with
// EINVAL for the short count that the write then ends with, and no system
// error to tell a closed pipe from a real fault. Here a short count is
// followed by a write of the rest, which fails with the closed pipe's error.
bool WriteOutput(const char* data, std::size_t size) {
  const std::intptr_t handle = _get_osfhandle(Descriptor(Stream::Output));
  if (handle < 0) {  // no standard output
    errno = EBADF;
    return false;
  }
  while (size > 0) {
    DWORD put = 0;
    // _get_osfhandle gives the HANDLE as an integer.
    if (!WriteFile(reinterpret_cast<HANDLE>(handle),  // NOLINT(performance-no-int-to-ptr)
                   data, static_cast<DWORD>(Clamp(size)), &put, nullptr)) {
      errno = WriteFileErrno(GetLastError());
      return false;
    }
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    data += put, size -= put;
  }
  return true;
}

}  // namespace

bool WriteStream(Stream stream, const char* data, std::size_t size) {
  if (stream == Stream::Output) return WriteOutput(data, size);
  // Standard error stays in text mode ("\n" written as CRLF), which the C
  // runtime's _write does.
  while (size > 0) {
    const int put = _write(Descriptor(stream), data, static_cast<unsigned>(Clamp(size)));
    if (put < 0) {
      if (errno == EINTR) continue;
      // The C runtime says EINVAL for a pipe whose reader has gone; the
      // system's own code tells.
      if (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE ||
          _doserrno == ERROR_PIPE_NOT_CONNECTED) {
        errno = EPIPE;
      }
      return false;
    }
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    data += put, size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool IsTerminal(Stream stream) { return _isatty(Descriptor(stream)) != 0; }

bool IsClosedPipe(int error) { return error == EPIPE; }

void EndOnClosedPipe() { std::_Exit(1); }

#else

// Ignoring SIGPIPE cannot fail: the signal and the handler are valid.
void PrepareStandardStreams() { static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); }

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

long ReadStandardInput(char* data, std::size_t size) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, data, Clamp(size));
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool WriteStream(Stream stream, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(Descriptor(stream), data, Clamp(size));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put, size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool IsTerminal(Stream stream) { return isatty(Descriptor(stream)) != 0; }

bool IsClosedPipe(int error) { return error == EPIPE; }

void EndOnClosedPipe() {
  // Neither result matters: should the signal not end the process (it may
  // be blocked), _Exit ends it with the status a shell gives that signal.
  (void)std::signal(SIGPIPE, SIG_DFL);
  (void)std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

#endif

}  // namespace levorant::cli
