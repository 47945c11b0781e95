#pragma once

#include <QString>

#include <optional>

// The file extension, with its point, of a DataWindow save-as type given by its number;
// ".unknown_type" for a number without one.
QString f_extension_by_file_type(std::optional<int> save_as_type);
