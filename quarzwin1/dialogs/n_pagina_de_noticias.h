#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The news page of the news panel: the first five items of an RSS 2.0 feed as one HTML text,
// each with its title (a link to the item), its description, its author in lower case and its
// date. The page is built so that nothing in a feed can run or reach anything: titles and
// authors are escaped, links are quoted and only web links, descriptions keep harmless tags.
class n_pagina_de_noticias {
public:
    static constexpr int limite_de_noticias = 5;
    static inline const QString namespace_dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    static inline const QString sin_noticias = QStringLiteral("No se pudieron obtener las noticias");

    // The page of a feed's bytes, decoded by the document's own encoding; nothing when they
    // are not a well-formed XML document. A document without a channel gives a page without
    // items; a missing element gives an empty text; an unreadable date shows no date.
    static std::optional<QString> de_feed(const QByteArray& cuerpo);
    // The page of a feed without items: nothing to show, and nothing went wrong.
    static QString sin_items();
    // The page that says the news could not be had.
    static QString de_fallo();

    static QString cabeza();
    static QString cola();
};
