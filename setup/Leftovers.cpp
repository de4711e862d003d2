/*
 * Setup's own program-folder file names (payload names minus their first character, plus
 * yazik.txt), against which temporary names are read.
 */
#include "setup/Leftovers.h"

#include "setup/Payload.h"

std::optional<TTempName> ParseTempName(const std::wstring& Name) {
    return ParseTempNameOf(Name, OwnFileNames());
}

std::vector<std::wstring> OwnFileNames() {
    std::vector<std::wstring> names;
    for (const wchar_t* name : kPayloadFileNames)
        names.push_back(name + 1);
    names.push_back(L"yazik.txt");
    return names;
}
