/*
 * Rebuilds foreign markup instead of editing it: fragmento scans the input once and writes out
 * only text it has escaped and tags it composes itself from a list of names. A link's address goes
 * through atributo, then href and enlace_web, which decodes it, tests scheme and host, and has it
 * escaped again by texto. Nothing is kept between calls except the constant tables and patterns.
 */
#include "dialogs/n_html_seguro.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace {

// Tags that fragmento writes out again. Names are in lower case because the scanner lowers what it
// reads; a tag missing here loses its markup but keeps its text.
const QSet<QString>& permitidas()
{
    static const QSet<QString> s = {
        QStringLiteral("a"),  QStringLiteral("b"),   QStringLiteral("blockquote"), QStringLiteral("br"),
        QStringLiteral("code"), QStringLiteral("div"), QStringLiteral("em"), QStringLiteral("h1"),
        QStringLiteral("h2"), QStringLiteral("h3"),  QStringLiteral("h4"), QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("hr"),  QStringLiteral("i"),  QStringLiteral("li"),
        QStringLiteral("ol"), QStringLiteral("p"),   QStringLiteral("pre"), QStringLiteral("s"),
        QStringLiteral("small"), QStringLiteral("span"), QStringLiteral("strong"), QStringLiteral("sub"),
        QStringLiteral("sup"), QStringLiteral("u"),  QStringLiteral("ul")};
    return s;
}

// Elements whose content is not text for the reader.
const QSet<QString>& con_contenido_fuera()
{
    static const QSet<QString> s = {
        QStringLiteral("script"), QStringLiteral("style"),  QStringLiteral("iframe"), QStringLiteral("object"),
        QStringLiteral("embed"),  QStringLiteral("noscript"), QStringLiteral("template"), QStringLiteral("textarea"),
        QStringLiteral("select"), QStringLiteral("head"),   QStringLiteral("title"), QStringLiteral("svg"),
        QStringLiteral("math"),   QStringLiteral("frameset"), QStringLiteral("applet")};
    return s;
}

// Elements without an end tag: they are written at once and must not enter the list of open tags.
bool vacia(const QString& etiqueta) { return etiqueta == QLatin1String("br") || etiqueta == QLatin1String("hr"); }

// Undoes the entities a browser would undo in an attribute, so the scheme is judged as the
// browser would see it.
QString sin_entidades(const QString& s)
{
    // The semicolon is optional, as browsers accept it missing: "&#106avascript" yields "j"
    // followed by "avascript".
    static const QRegularExpression entidad(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);?"));
    QString out;
    qsizetype desde = 0;
    auto it = entidad.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += s.mid(desde, m.capturedStart() - desde);
        const QString nombre = m.captured(1);
        QString valor;
        if (nombre.startsWith(u'#')) {
            bool ok = false;
            const uint codigo = nombre.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? nombre.mid(2).toUInt(&ok, 16)
                                                                                             : nombre.mid(1).toUInt(&ok, 10);
            // Zero, a number too large to convert or one beyond the last Unicode code point leaves
            // valor empty, so the entity disappears.
            if (ok && codigo > 0 && codigo <= 0x10FFFF) {
                const char32_t c = codigo;
                valor = QString::fromUcs4(&c, 1);
            }
        } else {
            const QString n = nombre.toLower();
            if (n == QLatin1String("amp"))
                valor = QStringLiteral("&");
            else if (n == QLatin1String("lt"))
                valor = QStringLiteral("<");
            else if (n == QLatin1String("gt"))
                valor = QStringLiteral(">");
            else if (n == QLatin1String("quot"))
                valor = QStringLiteral("\"");
            else if (n == QLatin1String("apos"))
                valor = QStringLiteral("'");
            else if (n == QLatin1String("colon"))
                valor = QStringLiteral(":");
            else if (n == QLatin1String("tab") || n == QLatin1String("newline"))
                valor = QString();
            else
                valor = m.captured(0);
        }
        out += valor;
        // The decoded text is not scanned again: "&amp;#58;" becomes "&#58;" and stays so, which
        // is one level of decoding, as in a browser.
        desde = m.capturedEnd();
    }
    out += s.mid(desde);
    return out;
}

// Text between tags: entities that are well formed stay, a bare & and a > are escaped.
QString texto_html(const QString& s)
{
    static const QRegularExpression entidad(QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z][a-zA-Z0-9]{1,31});"));
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'&') {
            // The view starts at the ampersand, so the pattern's ^ ties the match to this
            // position. "&copy;" passes unchanged, while the ampersand of "AT&T" becomes "&amp;".
            const auto m = entidad.match(QStringView(s).mid(i));
            if (m.hasMatch()) {
                out += m.captured(0);
                // One less than the match, because the loop adds the last step itself.
                i += m.capturedLength() - 1;
            } else {
                out += QStringLiteral("&amp;");
            }
        } else if (c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (c == u'>') {
            out += QStringLiteral("&gt;");
        } else if (c == u'"') {
            out += QStringLiteral("&quot;");
        } else {
            out += c;
        }
    }
    return out;
}

// The value of the attribute `nombre` in the text of a start tag, or a null string.
QString atributo(const QString& atributos, const QString& nombre)
{
    qsizetype i = 0;
    const qsizetype n = atributos.size();
    while (i < n) {
        // A slash separates attributes like a space does, so "<a/href=x>" still yields its href.
        while (i < n && (atributos[i].isSpace() || atributos[i] == u'/'))
            ++i;
        const qsizetype inicio = i;
        while (i < n && !atributos[i].isSpace() && atributos[i] != u'=' && atributos[i] != u'/')
            ++i;
        const QString nombre_leido = atributos.mid(inicio, i - inicio).toLower();
        while (i < n && atributos[i].isSpace())
            ++i;
        QString valor;
        if (i < n && atributos[i] == u'=') {
            ++i;
            while (i < n && atributos[i].isSpace())
                ++i;
            if (i < n && (atributos[i] == u'"' || atributos[i] == u'\'')) {
                const QChar comilla = atributos[i++];
                const qsizetype fin = atributos.indexOf(comilla, i);
                const qsizetype hasta = fin < 0 ? n : fin;
                valor = atributos.mid(i, hasta - i);
                i = hasta + 1;
            } else {
                const qsizetype v = i;
                while (i < n && !atributos[i].isSpace())
                    ++i;
                valor = atributos.mid(v, i - v);
            }
        }
        // The first attribute of that name wins. One without a value gives an empty string, which
        // differs from the null string for an absent attribute; nombre must come in lower case.
        if (nombre_leido == nombre)
            return valor.isNull() ? QStringLiteral("") : valor;
        if (inicio == i)
            ++i;
    }
    return {};
}

} // namespace

// The apostrophe is replaced last; done first, the ampersand of its entity would itself be
// escaped.
QString n_html_seguro::texto(const QString& s) { return s.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;")); }

QString n_html_seguro::enlace_web(const QString& direccion)
{
    // Decoding comes before trimming and before the scheme test, so that spaces or letters written
    // as entities are seen as what they stand for.
    QString limpia = sin_entidades(direccion).trimmed();
    // Browsers drop these inside a scheme ("java\tscript:").
    limpia.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F]")));
    const QUrl url(limpia, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // A relative address has no scheme and "http:page" has no host, so both are refused. The
    // result is the cleaned text with its entities decoded, which the caller must escape before
    // writing it into HTML.
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return {};
    return limpia;
}

QString n_html_seguro::href(const QString& direccion)
{
    const QString web = enlace_web(direccion);
    // Escaping restores what enlace_web decoded: "?a=1&amp;b=2" is tested as "?a=1&b=2" and
    // written with "&amp;" again.
    return web.isEmpty() ? QString() : QStringLiteral(" href=\"%1\"").arg(texto(web));
}

QString n_html_seguro::fragmento(const QString& html)
{
    // abiertas holds the allowed tags written but not yet closed, innermost last. texto_desde
    // marks the start of the text not yet written; i may run ahead of it, and both move together
    // past each tag or comment.
    QString out;
    QStringList abiertas;
    QString saltar_hasta; // inside script and the like: everything up to its end tag goes
    qsizetype i = 0;
    const qsizetype n = html.size();
    qsizetype texto_desde = 0;
    // Writes the pending text up to hasta, or drops it inside a skipped element. It does not move
    // texto_desde; the callers do.
    const auto soltar_texto = [&](qsizetype hasta) {
        if (saltar_hasta.isEmpty() && hasta > texto_desde)
            out += texto_html(html.mid(texto_desde, hasta - texto_desde));
    };
    while (i < n) {
        if (html[i] != u'<') {
            ++i;
            continue;
        }
        // A comment.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            soltar_texto(i);
            // Comments are handled before other declarations because they may contain ">". One
            // that is never closed takes the rest of the input with it.
            const qsizetype fin = html.indexOf(QLatin1String("-->"), i + 4);
            i = fin < 0 ? n : fin + 3;
            texto_desde = i;
            continue;
        }
        const bool cierre = i + 1 < n && html[i + 1] == u'/';
        qsizetype j = i + (cierre ? 2 : 1);
        const qsizetype nombre_desde = j;
        while (j < n && (html[j].isLetterOrNumber()))
            ++j;
        // The name must begin with a letter, so "<3" and "a < b" remain text while "h1" is a tag.
        const bool es_etiqueta = j > nombre_desde && html[nombre_desde].isLetter();
        // Other declarations (<!doctype, <?xml) are dropped like tags.
        const bool declaracion = !cierre && i + 1 < n && (html[i + 1] == u'!' || html[i + 1] == u'?');
        if (!es_etiqueta && !declaracion) {
            // texto_desde stays behind, so the "<" goes out later as "&lt;" with the text around
            // it.
            ++i; // a lone "<" is text
            continue;
        }
        // The end of the tag, past quoted attribute values.
        qsizetype k = j;
        // A ">" inside quotes does not end the tag: <a title="1>2"> is read whole.
        QChar comilla;
        while (k < n) {
            const QChar c = html[k];
            if (!comilla.isNull()) {
                if (c == comilla)
                    comilla = QChar();
            } else if (c == u'"' || c == u'\'') {
                comilla = c;
            } else if (c == u'>') {
                break;
            }
            ++k;
        }
        if (k >= n) {
            // Only the "<" is passed over; scanning resumes right after it, so later tags are
            // still found.
            ++i; // never closed: text
            continue;
        }
        // Must come before saltar_hasta is cleared below: the text in front of "</script>" is then
        // still dropped.
        soltar_texto(i);
        i = k + 1;
        texto_desde = i;
        if (declaracion)
            continue;
        const QString nombre = html.mid(nombre_desde, j - nombre_desde).toLower();
        if (!saltar_hasta.isEmpty()) {
            if (cierre && nombre == saltar_hasta)
                saltar_hasta.clear();
            continue;
        }
        if (con_contenido_fuera().contains(nombre)) {
            if (!cierre)
                saltar_hasta = nombre;
            continue;
        }
        if (!permitidas().contains(nombre))
            continue;
        if (cierre) {
            // Closing an outer tag first closes those opened inside it: "<b>x<i>y</b>z" gives
            // "<b>x<i>y</i></b>z", and a later "</i>" finds nothing to close.
            const qsizetype abierta = abiertas.lastIndexOf(nombre);
            if (abierta < 0)
                continue; // closes nothing of ours
            while (abiertas.size() > abierta)
                out += QStringLiteral("</%1>").arg(abiertas.takeLast());
            continue;
        }
        if (vacia(nombre)) {
            out += QStringLiteral("<%1 />").arg(nombre);
            continue;
        }
        // A link whose address is refused keeps its text inside a plain <a>. The attribute text
        // starts right after the name and ends before the ">".
        if (nombre == QLatin1String("a"))
            out += QStringLiteral("<a%1>").arg(href(atributo(html.mid(j, k - j), QStringLiteral("href"))));
        else
            out += QStringLiteral("<%1>").arg(nombre);
        abiertas.append(nombre);
    }
    // The tail is dropped if a skipped element is still open; the tags left open are then closed
    // from the innermost outwards, so the result can be set inside a page.
    soltar_texto(n);
    while (!abiertas.isEmpty())
        out += QStringLiteral("</%1>").arg(abiertas.takeLast());
    return out;
}
