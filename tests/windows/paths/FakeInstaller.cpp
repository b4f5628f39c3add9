// Stands in for a downloaded "-Setup.exe": writes "<its own path>.started" and ends, so the
// check can see that the hand-over started it.
#include <windows.h>

#include <string>

int main()
{
    wchar_t path[MAX_PATH] {};
    if (GetModuleFileNameW (nullptr, path, MAX_PATH) == 0)
        return 1;
    const auto marker = std::wstring (path) + L".started";
    HANDLE file =
        CreateFileW (marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle (file);
    return 0;
}
