#pragma once

#include <QDate>
#include <QString>

// The calendar date, in the user's time zone, of a feed item's pubDate written in the RFC 822
// form RSS uses ("Tue, 05 Mar 2024 14:30:00 GMT", "5 Mar 24 14:30 -0600"). A null date when
// the text cannot be read.
QDate f_fecha_rss(const QString& texto);
