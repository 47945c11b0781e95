/*
 * Looks the number up in a table whose order is the numbering, so an entry inserted midway would
 * shift all those after it. For example, 17 gives ".pdf" and 10, an empty slot, gives
 * ".unknown_type".
 */
#include "services/f_extension_by_file_type.h"

#include "core/Registration.h"

#include <array>

QString f_extension_by_file_type(std::optional<int> save_as_type)
{
    // Indexed by the save-as type's number; empty where the number has no extension.
    static const std::array<const char*, 26> extensions = {
        ".xls",  ".txt",    ".csv",    ".sylk", ".wks", ".wk1", ".dif", ".dbase2", ".dbase3",
        ".sql",  nullptr,   ".psr",    ".wmf",  ".html", ".xls", ".xml", ".xslfo", ".pdf",
        ".xls",  ".emf",    nullptr,   nullptr, nullptr, nullptr, ".xlsx", ".xlsb"};
    // The range is tested before the slot is read, so the index never leaves the table.
    if (!save_as_type || *save_as_type < 0 || *save_as_type >= int(extensions.size()) || !extensions[*save_as_type])
        return QStringLiteral(".unknown_type");
    return QString::fromLatin1(extensions[*save_as_type]);
}

RT_REGISTER_FUNCTION(f_extension_by_file_type);
