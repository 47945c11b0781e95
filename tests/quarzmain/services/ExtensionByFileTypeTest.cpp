/*
 * Checks file type numbers, the gaps between them and a null type against the extension, dot
 * included, that f_extension_by_file_type returns.
 */
#include "services/f_extension_by_file_type.h"

#include <gtest/gtest.h>

TEST(ExtensionByFileType, EveryTypeAndTheGaps)
{
    const std::pair<std::optional<int>, const char*> cases[] = {
        {0, ".xls"},   {1, ".txt"},     {2, ".csv"},    {3, ".sylk"},   {4, ".wks"},
        {5, ".wk1"},   {6, ".dif"},     {7, ".dbase2"}, {8, ".dbase3"}, {9, ".sql"},
        {11, ".psr"},  {12, ".wmf"},    {13, ".html"},  {14, ".xls"},   {15, ".xml"},
        {16, ".xslfo"}, {17, ".pdf"},   {18, ".xls"},   {19, ".emf"},   {24, ".xlsx"},
        {25, ".xlsb"}, {10, ".unknown_type"}, {20, ".unknown_type"}, {23, ".unknown_type"},
        {26, ".unknown_type"}, {-1, ".unknown_type"}, {std::nullopt, ".unknown_type"},
    };
    // A null type prints as -999 in a failure message, which keeps it apart from the -1 case.
    for (const auto& [type, extension] : cases)
        EXPECT_EQ(f_extension_by_file_type(type).toStdString(), extension) << type.value_or(-999);
}
