#pragma once

#include <QString>

// Text from outside (a feed) made safe to put into one of our HTML pages: plain text escaped,
// web links only when they are http or https, and markup cut down to a few harmless tags.
class n_html_seguro {
public:
    // &, <, >, " and ' as entities.
    static QString texto(const QString& texto);
    // The address, trimmed, when it is an http or https address; otherwise empty.
    static QString enlace_web(const QString& direccion);
    // ' href="..."' for a web address, or nothing.
    static QString href(const QString& direccion);
    // An HTML fragment with only the allowed tags, without their attributes (but a web link's
    // href), well nested; script, style and the like go with their content, comments go, and
    // the rest of the text stays, escaped where it must be.
    static QString fragmento(const QString& html);
};
