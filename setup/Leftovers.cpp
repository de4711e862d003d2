#include "setup/Leftovers.h"

#include "setup/Payload.h"

std::optional<TTempName> ParseTempName(const std::wstring& Name) {
    return ParseTempNameOf(Name, OwnFileNames());
}

std::optional<TTempName> ParseShortcutTempName(const std::wstring& Name, const std::vector<std::wstring>& LinkNames) {
    std::optional<TTempName> name = ParseTempNameOf(Name, LinkNames);
    if (name && name->Kind != TTempKind::SetupNew)
        return std::nullopt;
    return name;
}

std::vector<std::wstring> OwnFileNames() {
    std::vector<std::wstring> names;
    for (const wchar_t* name : kPayloadFileNames)
        names.push_back(name + 1);
    names.push_back(L"yazik.txt");
    return names;
}

TLeftoverAction LeftoverAction(const TTempName& Name, bool FileExists) {
    // A new file was never put in place; a file set aside is the only copy when its name is free.
    if (Name.Kind == TTempKind::SetupNew || FileExists)
        return TLeftoverAction::Delete;
    return TLeftoverAction::PutBack;
}
