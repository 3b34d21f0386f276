/* A Windows host that loads Levorant.dll at run time, as an application
 * does, and checks the module from the outside:
 *
 *   - TaxCalculator by ordinal 1 and by name is the same address, and the
 *     loaded image's export directory holds that one export and nothing else;
 *   - the version resource, which carries the header's version: fixed
 *     numbers, U.S. English Unicode strings and the translation;
 *   - every row of the shared table of cases (the file given as argument);
 *   - each thread gets its own sentence;
 *   - the module unloads and loads again.
 *
 * Every call goes through a pointer declared with LEVORANT_CALL, the
 * export's convention (__stdcall on 32-bit x86), as a host that resolves the
 * function itself declares it: with any other convention the stack pointer
 * would be off after each call and the host would fail.
 *
 *   dll_host_test CASES-FILE
 *
 * Prints each problem and exits with 1 if there is any. */
#include <windows.h>

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "levorant.h"

/* The version the DLL's resource must carry: the header's, as text. */
#define VERSION_TEXT L"" LEVORANT_VERSION_STRING

/* The convention of the export: __stdcall on 32-bit x86. */
typedef const LevorantChar*(LEVORANT_CALL* TaxCalculatorFunction)(int32_t, const LevorantChar*);

static int failures = 0;

/* GetProcAddress gives a generic function pointer. */
static TaxCalculatorFunction AsTaxCalculator(FARPROC address) {
  return (TaxCalculatorFunction)(void (*)(void))address;
}

static void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("FAIL: ", stdout);
  vprintf(format, args);
  fputc('\n', stdout);
  va_end(args);
  ++failures;
}

/* The sentence as ASCII for messages; other code units show as \uXXXX. */
static void PrintUnits(const LevorantChar* text) {
  for (; *text != 0; ++text) {
    if (*text >= 0x20 && *text < 0x7F) {
      putchar((int)*text);
    } else {
      printf("\\u%04X", (unsigned)*text);
    }
  }
}

/* ---- Exports ------------------------------------------------------------ */

static TaxCalculatorFunction CheckExports(HMODULE module) {
  FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(1));
  FARPROC by_name = GetProcAddress(module, "TaxCalculator");
  if (by_ordinal == NULL) Fail("no export at ordinal 1 (error %lu)", GetLastError());
  if (by_name == NULL) Fail("no export named TaxCalculator (error %lu)", GetLastError());
  if (by_ordinal != by_name) Fail("ordinal 1 and TaxCalculator are different addresses");
  if (GetProcAddress(module, MAKEINTRESOURCEA(2)) != NULL) Fail("an export at ordinal 2");
  if (GetProcAddress(module, "_TaxCalculator@8") != NULL ||
      GetProcAddress(module, "TaxCalculator@8") != NULL ||
      GetProcAddress(module, "DllMain") != NULL) {
    Fail("a decorated or extra export");
  }

  /* The export directory of the loaded image itself. */
  const unsigned char* base = (const unsigned char*)module;
  const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
  const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY* entry =
      &nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || nt->Signature != IMAGE_NT_SIGNATURE ||
      entry->VirtualAddress == 0) {
    Fail("no export directory in the loaded image");
    return AsTaxCalculator(by_ordinal);
  }
  const IMAGE_EXPORT_DIRECTORY* exports =
      (const IMAGE_EXPORT_DIRECTORY*)(base + entry->VirtualAddress);
  if (_stricmp((const char*)(base + exports->Name), "Levorant.dll") != 0) {
    Fail("export directory names the module '%s'", (const char*)(base + exports->Name));
  }
  if (exports->Base != 1 || exports->NumberOfFunctions != 1 || exports->NumberOfNames != 1) {
    Fail("export directory: base %lu, %lu functions, %lu names; expected 1, 1, 1",
         (unsigned long)exports->Base, (unsigned long)exports->NumberOfFunctions,
         (unsigned long)exports->NumberOfNames);
  } else {
    const DWORD* functions = (const DWORD*)(base + exports->AddressOfFunctions);
    const DWORD* names = (const DWORD*)(base + exports->AddressOfNames);
    const WORD* name_ordinals = (const WORD*)(base + exports->AddressOfNameOrdinals);
    if (strcmp((const char*)(base + names[0]), "TaxCalculator") != 0 || name_ordinals[0] != 0) {
      Fail("the one exported name is '%s' at slot %u", (const char*)(base + names[0]),
           (unsigned)name_ordinals[0]);
    }
    if ((uintptr_t)(base + functions[0]) != (uintptr_t)by_ordinal) {
      Fail("the export directory's address differs from GetProcAddress");
    }
  }
  return AsTaxCalculator(by_ordinal);
}

/* ---- Version resource --------------------------------------------------- */

static void CheckString(const void* info, const wchar_t* name, const wchar_t* expected) {
  wchar_t path[96];
  swprintf(path, sizeof path / sizeof path[0], L"\\StringFileInfo\\040904B0\\%ls", name);
  void* value = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, path, &value, &length) || value == NULL) {
    Fail("version string %ls is missing", name);
    return;
  }
  const wchar_t* text = (const wchar_t*)value;
  if (expected == NULL) {
    if (text[0] == 0) Fail("version string %ls is empty", name);
  } else if (wcscmp(text, expected) != 0) {
    Fail("version string %ls is '%ls', expected '%ls'", name, text, expected);
  }
}

static void CheckVersionResource(HMODULE module) {
  wchar_t file[MAX_PATH];
  if (GetModuleFileNameW(module, file, MAX_PATH) == 0) {
    Fail("GetModuleFileNameW failed (error %lu)", GetLastError());
    return;
  }
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &handle);
  if (size == 0) {
    Fail("no version resource in %ls (error %lu)", file, GetLastError());
    return;
  }
  void* info = malloc(size);
  if (info == NULL || !GetFileVersionInfoW(file, 0, size, info)) {
    Fail("GetFileVersionInfoW failed (error %lu)", GetLastError());
    free(info);
    return;
  }

  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, L"\\", (void**)&fixed, &length) || length < sizeof *fixed) {
    Fail("no fixed version information");
  } else {
    const DWORD ms = ((DWORD)LEVORANT_VERSION_MAJOR << 16) | LEVORANT_VERSION_MINOR;
    const DWORD ls = ((DWORD)LEVORANT_VERSION_PATCH << 16) | LEVORANT_VERSION_TWEAK;
    if (fixed->dwSignature != VS_FFI_SIGNATURE) Fail("fixed version signature is wrong");
    if (fixed->dwFileVersionMS != ms || fixed->dwFileVersionLS != ls) {
      Fail("FILEVERSION %lu,%lu,%lu,%lu", (unsigned long)HIWORD(fixed->dwFileVersionMS),
           (unsigned long)LOWORD(fixed->dwFileVersionMS),
           (unsigned long)HIWORD(fixed->dwFileVersionLS),
           (unsigned long)LOWORD(fixed->dwFileVersionLS));
    }
    if (fixed->dwProductVersionMS != ms || fixed->dwProductVersionLS != ls) {
      Fail("PRODUCTVERSION %lu,%lu,%lu,%lu", (unsigned long)HIWORD(fixed->dwProductVersionMS),
           (unsigned long)LOWORD(fixed->dwProductVersionMS),
           (unsigned long)HIWORD(fixed->dwProductVersionLS),
           (unsigned long)LOWORD(fixed->dwProductVersionLS));
    }
    if (fixed->dwFileType != VFT_DLL)
      Fail("file type %lu, not a DLL", (unsigned long)fixed->dwFileType);
  }

  WORD* translation = NULL;
  if (!VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void**)&translation, &length) ||
      length != 2 * sizeof(WORD) || translation[0] != 0x0409 || translation[1] != 1200) {
    Fail("Translation is not exactly 0x0409, 1200");
  }

  CheckString(info, L"FileVersion", VERSION_TEXT);
  CheckString(info, L"ProductVersion", VERSION_TEXT);
  CheckString(info, L"ProductName", L"Levorant");
  CheckString(info, L"InternalName", L"Levorant");
  CheckString(info, L"OriginalFilename", L"Levorant.dll");
  CheckString(info, L"FileDescription", NULL);
  free(info);
}

/* ---- Shared table of cases ---------------------------------------------- */

/* One line of any length, without its LF; NULL at the end of the file. */
static char* ReadLine(FILE* in, char** buffer, size_t* capacity) {
  size_t length = 0;
  int c;
  while ((c = getc(in)) != EOF && c != '\n') {
    if (length + 1 >= *capacity) {
      const size_t grown = *capacity ? 2 * *capacity : 256;
      char* bigger = (char*)realloc(*buffer, grown);
      if (bigger == NULL) return NULL;
      *buffer = bigger;
      *capacity = grown;
    }
    (*buffer)[length++] = (char)c;
  }
  if (c == EOF && length == 0) return NULL;
  if (*buffer == NULL) {
    *buffer = (char*)malloc(1);
    *capacity = 1;
    if (*buffer == NULL) return NULL;
  }
  (*buffer)[length] = 0;
  return *buffer;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Unescapes an income field into out (room for strlen(field) + 1 units);
 * 0 on a malformed escape. */
static int Unescape(const char* field, LevorantChar* out) {
  while (*field != 0) {
    const char c = *field++;
    if (c != '\\') {
      *out++ = (LevorantChar)(unsigned char)c;
      continue;
    }
    switch (*field++) {
      case '\\':
        *out++ = L'\\';
        break;
      case 't':
        *out++ = L'\t';
        break;
      case 'n':
        *out++ = L'\n';
        break;
      case 'r':
        *out++ = L'\r';
        break;
      case 'v':
        *out++ = L'\v';
        break;
      case 'f':
        *out++ = L'\f';
        break;
      case 'u': {
        unsigned unit = 0;
        for (int k = 0; k < 4; ++k) {
          const int digit = HexDigit(field[k]);
          if (digit < 0) return 0;
          unit = unit * 16 + (unsigned)digit;
        }
        field += 4;
        *out++ = (LevorantChar)unit;
        break;
      }
      default:
        return 0;
    }
  }
  *out = 0;
  return 1;
}

/* The sentence equals the ASCII text, code unit for code unit. */
static int SameText(const LevorantChar* sentence, const char* expected) {
  for (; *expected != 0; ++sentence, ++expected) {
    if (*sentence != (LevorantChar)(unsigned char)*expected) return 0;
  }
  return *sentence == 0;
}

/* Checks every row; returns the number of rows, or -1 if the file is missing. */
static long CheckCases(TaxCalculatorFunction calculate, const char* path) {
  FILE* in = fopen(path, "rb");
  if (in == NULL) {
    Fail("cannot open the table of cases '%s'", path);
    return -1;
  }
  char* line = NULL;
  size_t capacity = 0;
  LevorantChar* income = NULL;
  size_t income_capacity = 0;
  long line_number = 0, rows = 0;
  while (ReadLine(in, &line, &capacity) != NULL) {
    ++line_number;
    if (line[0] == 0 || line[0] == '#') continue;
    char* tab1 = strchr(line, '\t');
    char* tab2 = tab1 ? strchr(tab1 + 1, '\t') : NULL;
    if (tab2 == NULL) {
      Fail("cases:%ld: not three fields", line_number);
      continue;
    }
    *tab1 = 0;
    *tab2 = 0;
    char* type_end = NULL;
    const long long type = strtoll(line, &type_end, 10);
    if (type_end == line || *type_end != 0 || type < INT32_MIN || type > INT32_MAX) {
      Fail("cases:%ld: bad filing type '%s'", line_number, line);
      continue;
    }
    const char* field = tab1 + 1;
    const char* expected = tab2 + 1;
    const int null_income = strcmp(field, "\\N") == 0;
    const size_t needed = strlen(field) + 1;
    if (needed > income_capacity) {
      LevorantChar* bigger = (LevorantChar*)realloc(income, needed * sizeof *income);
      if (bigger == NULL) {
        Fail("cases:%ld: out of memory", line_number);
        break;
      }
      income = bigger;
      income_capacity = needed;
    }
    if (!null_income && !Unescape(field, income)) {
      Fail("cases:%ld: bad escape in '%s'", line_number, field);
      continue;
    }
    ++rows;
    const LevorantChar* sentence = calculate((int32_t)type, null_income ? NULL : income);
    if (sentence == NULL) {
      Fail("cases:%ld: null sentence", line_number);
    } else if (!SameText(sentence, expected)) {
      Fail("cases:%ld: type %lld, income '%.60s'", line_number, type, field);
      fputs("  got:      ", stdout);
      PrintUnits(sentence);
      printf("\n  expected: %s\n", expected);
    }
  }
  free(line);
  free(income);
  fclose(in);
  return rows;
}

/* ---- One sentence per thread ------------------------------------------- */

struct ThreadCall {
  TaxCalculatorFunction calculate;
  const LevorantChar* sentence;
  int right;
};

static DWORD WINAPI CallOnThread(LPVOID argument) {
  struct ThreadCall* call = (struct ThreadCall*)argument;
  call->sentence = call->calculate(LEVORANT_MARRIED_JOINTLY, L"100000");
  call->right = SameText(call->sentence,
                         "The income taxes on a yearly income of $100000.00 is $22000.00 with a "
                         "22.00 % tax bracket rate.");
  return 0;
}

static void CheckThreads(TaxCalculatorFunction calculate) {
  static const char first[] =
      "The income taxes on a yearly income of $9951.00 is $1194.12 with a 12.00 % tax bracket "
      "rate.";
  const LevorantChar* mine = calculate(LEVORANT_SINGLE, L"9951");
  struct ThreadCall call = {calculate, NULL, 0};
  HANDLE thread = CreateThread(NULL, 0, CallOnThread, &call, 0, NULL);
  if (thread == NULL) {
    Fail("CreateThread failed (error %lu)", GetLastError());
    return;
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (!call.right) Fail("wrong sentence on a second thread");
  if (call.sentence == mine) Fail("two threads share one sentence");
  if (!SameText(mine, first)) Fail("another thread's call changed this thread's sentence");
}

/* ---- Main --------------------------------------------------------------- */

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: dll_host_test CASES-FILE\n", stderr);
    return 2;
  }
  HMODULE module = LoadLibraryW(L"Levorant.dll");
  if (module == NULL) {
    printf("FAIL: LoadLibraryW(Levorant.dll) failed (error %lu)\n", GetLastError());
    return 1;
  }
  TaxCalculatorFunction calculate = CheckExports(module);
  CheckVersionResource(module);
  if (calculate != NULL) {
    const long rows = CheckCases(calculate, argv[1]);
    if (rows == 0) Fail("the table of cases has no rows");
    if (rows > 0) printf("%ld rows of the table of cases checked\n", rows);
    CheckThreads(calculate);
  }

  if (!FreeLibrary(module)) Fail("FreeLibrary failed (error %lu)", GetLastError());
  if (GetModuleHandleW(L"Levorant.dll") != NULL)
    Fail("Levorant.dll still loaded after FreeLibrary");
  module = LoadLibraryW(L"Levorant.dll");
  if (module == NULL) {
    Fail("loading Levorant.dll a second time failed (error %lu)", GetLastError());
  } else {
    calculate = AsTaxCalculator(GetProcAddress(module, MAKEINTRESOURCEA(1)));
    if (calculate == NULL ||
        !SameText(calculate(LEVORANT_HEAD_OF_HOUSEHOLD, L"14201"),
                  "The income taxes on a yearly income of $14201.00 is $1704.12 with a 12.00 % "
                  "tax bracket rate.")) {
      Fail("wrong sentence after loading the module again");
    }
    FreeLibrary(module);
  }

  if (failures != 0) {
    printf("%d problem(s)\n", failures);
    return 1;
  }
  puts("Levorant.dll: exports, version resource, table of cases, threads and reload all right");
  return 0;
}
