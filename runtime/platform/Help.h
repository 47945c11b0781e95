#pragma once

#include <QString>

#include <cstdint>

namespace rt {

// The program's help: HTML pages shown in the user's browser. A help is a folder, or a folder
// of the Qt resources, holding "index.html" and one page per topic number, "tema_<n>.html".
// Pages inside the resources are copied first to the user's data folder, since a browser cannot
// read them there.
class Help {
public:
    static void set_pages(const QString& folder);
    static QString pages();

    // The file that opens for the index or for a topic: the topic's page, or the index when
    // the topic has no page. Empty when the help has no index either.
    static QString index_file();
    static QString topic_file(std::int64_t topic);

    // Opens the page in the browser; false when there is no page or the browser could not
    // be started (both logged).
    static bool show_index();
    static bool show_topic(std::int64_t topic);
};

} // namespace rt
