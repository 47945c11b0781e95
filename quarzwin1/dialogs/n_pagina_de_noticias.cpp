/*
 * Turns the bytes of an RSS feed into one HTML string. de_feed parses the XML, passes each of the
 * first items of its channel to fragmento, and sets the resulting list between cabeza and cola.
 * The same two halves frame the pages for an empty feed and for a failure. The helpers that read
 * the XML give an empty text for a missing element, so an incomplete item still gets its entry. No
 * state is kept between calls.
 */
#include "dialogs/n_pagina_de_noticias.h"

#include "core/FunctionRegistry.h"
#include "dialogs/n_html_seguro.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

namespace {

const QString k_lista_abre = QStringLiteral("<ul style=\"margin:0;padding:0;\">");
const QString k_lista_cierra = QStringLiteral("</ul>");

QString texto_de(const QDomElement& padre, const QString& nombre)
{
    return padre.firstChildElement(nombre).text();
}

// The first child with the local name in the namespace, whatever its prefix.
QString texto_de_ns(const QDomElement& padre, const QString& espacio, const QString& nombre)
{
    // Matches on namespace and local name, so "dc:creator" and "x:creator" are both found when
    // their prefixes are bound to the same URI. This needs a document parsed with namespace
    // processing on, as de_feed does.
    for (QDomElement e = padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.namespaceURI() == espacio && e.localName() == nombre)
            return e.text();
    return {};
}

QString fragmento(const QDomElement& item)
{
    const QString titulo = texto_de(item, QStringLiteral("title"));
    const QString descripcion = texto_de(item, QStringLiteral("description"));
    const QString publicado = texto_de(item, QStringLiteral("pubDate"));
    const rt::Value fecha = rt::FunctionRegistry::instance().call(QStringLiteral("f_fecha_rss"), {rt::Value(publicado)});
    const QString enlace = texto_de(item, QStringLiteral("link"));
    const QString autor = texto_de_ns(item, n_pagina_de_noticias::namespace_dc, QStringLiteral("creator"));

    // The conversion may give no date at all or an invalid one, and both leave the brackets out
    // too. A date of 5 March 2024 becomes " (05/03/2024)", with the leading blank that parts it
    // from the author.
    const std::optional<QDate> dia = fecha.to_date();
    const QString cuando = dia && dia->isValid() ? QStringLiteral(" (") + dia->toString(QStringLiteral("dd/MM/yyyy")) + u')'
                                                  : QString();
    // Text from the feed enters the markup through the n_html_seguro helpers, and a new field
    // needs the same treatment. The result of href() lands straight after the class attribute, so
    // it has to bring its own leading blank and attribute name.
    return QStringLiteral("<li class=\"item\" style=\"list-style: none;margin:0 0 0 1;padding:0;\">") +
           QStringLiteral("<a class=\"title\"") + n_html_seguro::href(enlace) + QStringLiteral("><p class=\"bold\">") +
           n_html_seguro::texto(titulo) + QStringLiteral("</p></a>") + QStringLiteral("<div class=\"preview\">") +
           n_html_seguro::fragmento(descripcion) + QStringLiteral("</div>") +
           QStringLiteral("<p class=\"publisher\"><span>") + n_html_seguro::texto(autor.toLower()) +
           QStringLiteral("</span><span>") + cuando + QStringLiteral("</span></p>") + QStringLiteral("<hr />") +
           QStringLiteral("</li>");
}

} // namespace

// Ends with <body> still open, so whatever is appended must be closed with cola().
QString n_pagina_de_noticias::cabeza()
{
    static const QStringList piezas = {
        QStringLiteral("<!doctype html>"),
        QStringLiteral("<html class=\"no-js\" lang=\"es-419\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
        QStringLiteral("<style>"),
        QStringLiteral("html body { background:#BAE2F6;}"),
        QStringLiteral("li.item {background: #FFFFFF;background: linear-gradient(90deg,rgba(255, 255, 255, 1) 0%, "
                       "rgba(186, 226, 246, 1) 100%);}"),
        QStringLiteral("li.item a { color:#000000; text-decoration:none;}"),
        QStringLiteral(".bold {font-weight: bold;}"),
        QStringLiteral(".title {color: #1F2669 !important;}"),
        QStringLiteral(".title:hover {color: #005B9D !important;}"),
        QStringLiteral("div.preview {max-height: 80px; overflow-y: scroll; }"),
        QStringLiteral("div.preview img {display:none; }"),
        QStringLiteral("div.preview * {font-size: 12px; }"),
        QStringLiteral("div.preview a {color: #3EC9A7; font-weight:bold; }"),
        QStringLiteral("div.preview a:hover {color: #98D9B6; font-weight:bold; text-decoration:underline; }"),
        QStringLiteral("p.publisher {color: #1F2669; font-weight:bold;  }"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
    };
    return piezas.join(QString());
}

QString n_pagina_de_noticias::cola() { return QStringLiteral("</body></html>"); }

std::optional<QString> n_pagina_de_noticias::de_feed(const QByteArray& cuerpo)
{
    // The reader decodes the bytes by the document's own declaration (UTF-8 without one).
    QDomDocument documento;
    // The second argument of setContent turns namespace processing on; without it texto_de_ns
    // would find no namespace URI and each author would be empty. Blank input is turned away
    // before parsing, and the caller picks the page to show for nullopt.
    if (cuerpo.trimmed().isEmpty() || !documento.setContent(cuerpo, true))
        return std::nullopt;
    // Asking a null element for a child gives another null element, so a missing root or channel
    // needs no check: the loop below does not run and the list stays empty.
    const QDomElement canal = documento.documentElement().firstChildElement(QStringLiteral("channel"));
    QString items;
    int mostradas = 0;
    // Items are taken in document order, without sorting by date: of eight items, the first five
    // are shown.
    for (QDomElement item = canal.firstChildElement(QStringLiteral("item"));
         !item.isNull() && mostradas < limite_de_noticias; item = item.nextSiblingElement(QStringLiteral("item"))) {
        items += fragmento(item);
        ++mostradas;
    }
    return cabeza() + k_lista_abre + items + k_lista_cierra + cola();
}

QString n_pagina_de_noticias::sin_items() { return cabeza() + k_lista_abre + k_lista_cierra + cola(); }

QString n_pagina_de_noticias::de_fallo()
{
    return cabeza() + QStringLiteral("<p class=\"publisher\">") + n_html_seguro::texto(sin_noticias) +
           QStringLiteral("</p>") + cola();
}
