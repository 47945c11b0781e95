/*
 * Checks how the bytes of an RSS feed become the HTML page of the news panel, from the whole page
 * down to the pieces it relies on: the cleaning of HTML fragments, the choice of links and the
 * reading of dates. Small builders make feeds in memory, while stored samples cover normal,
 * broken, Latin-1 and hostile input. The items helper cuts off the fixed head and tail so that
 * cases compare only the list. Dates are shown in local time, so a case that checks one sets the
 * Guatemala zone before it renders or parses anything.
 */
#include "DialogosTest.h"

#include "dialogs/f_fecha_rss.h"
#include "dialogs/n_html_seguro.h"
#include "dialogs/n_pagina_de_noticias.h"

#include <QRegularExpression>

using namespace dialogos;

namespace {

// A page is the head, this opening tag, the items and then k_cierra; items depends on that order.
const QString k_abre = QStringLiteral("<ul style=\"margin:0;padding:0;\">");
const QString k_cierra = QStringLiteral("</ul></body></html>");

// A missing page is recorded as a failure and read as an empty string, so the optional is never
// dereferenced while empty.
QString pagina(const QByteArray& feed)
{
    const std::optional<QString> p = n_pagina_de_noticias::de_feed(feed);
    EXPECT_TRUE(p.has_value());
    return p.value_or(QString());
}

// The items of a page, without the head and the tail.
QString items(const QByteArray& feed)
{
    const QString p = pagina(feed);
    EXPECT_TRUE(p.startsWith(n_pagina_de_noticias::cabeza() + k_abre));
    EXPECT_TRUE(p.endsWith(k_cierra));
    // Cuts by length alone, which gives the items only when the head and tail are the ones just
    // checked.
    return p.mid(n_pagina_de_noticias::cabeza().size() + k_abre.size()).chopped(k_cierra.size());
}

// The dc prefix is declared on the root because item writes dc:creator, and a namespace-aware
// reader rejects an undeclared prefix. raiz changes the root's name while keeping the rest.
QByteArray rss(const QByteArray& canal, const QByteArray& raiz = "rss")
{
    return "<?xml version=\"1.0\"?><" + raiz + " version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" + canal +
           "</" + raiz + ">";
}

QByteArray item(int n)
{
    return "<item><title>Noticia " + QByteArray::number(n) + "</title><link>https://foro.example/" + QByteArray::number(n) +
           "</link><description>d</description><pubDate>Tue, 05 Mar 2024 12:00:00 GMT</pubDate><dc:creator>A</dc:creator></item>";
}

// The literals are matched character for character, odd spacing included, so merely reformatting
// the style sheet makes this fail.
TEST(PaginaDeNoticiasTest, LaCabezaEsLaDelFormatoDeLaPagina)
{
    const QString cabeza = n_pagina_de_noticias::cabeza();
    EXPECT_TRUE(cabeza.startsWith(QStringLiteral("<!doctype html><html class=\"no-js\" lang=\"es-419\"><head><meta charset=\"utf-8\">")));
    EXPECT_TRUE(cabeza.contains(QStringLiteral("p.publisher {color: #1F2669; font-weight:bold;  }</style></head><body>")));
    EXPECT_TRUE(cabeza.contains(QStringLiteral("div.preview {max-height: 80px; overflow-y: scroll; }div.preview img {display:none; }")));
    EXPECT_TRUE(cabeza.endsWith(QStringLiteral("</head><body>")));
    EXPECT_FALSE(cabeza.contains(u'\n'));
}

TEST(PaginaDeNoticiasTest, UnFeedNormalMuestraSusCincoPrimerasNoticias)
{
    ZonaDeGuatemala zona;
    const QString lista = items(feed(QStringLiteral("rss_normal.xml")));
    EXPECT_EQ(lista.count(QStringLiteral("<li class=\"item\"")), 5);
    EXPECT_FALSE(lista.contains(QStringLiteral("Sexta")));
    EXPECT_FALSE(lista.contains(QStringLiteral("Séptima")));
    // The literal runs on into the second item's opening tag, which proves that the first item
    // ends exactly at its rule and closing tag, with nothing in between.
    EXPECT_TRUE(lista.startsWith(QStringLiteral(
        "<li class=\"item\" style=\"list-style: none;margin:0 0 0 1;padding:0;\">"
        "<a class=\"title\" href=\"https://foro.example/t/cierre-fiscal/101\"><p class=\"bold\">Cierre fiscal 2023 &amp; apertura 2024</p></a>"
        "<div class=\"preview\"><p>Pasos para el <b>cierre</b> del año.</p><p>Vea la <a href=\"https://foro.example/guia\">guía</a>.</p></div>"
        "<p class=\"publisher\"><span>soporte quarzelo</span><span> (05/03/2024)</span></p><hr /></li>"
        "<li class=\"item\"")));
    // Escaped markup in a description is shown as markup; authors in lower case; dates of
    // the moment in Guatemala.
    EXPECT_TRUE(lista.contains(QStringLiteral("<div class=\"preview\"><p>El formulario SAT-2237 cambia en abril.</p></div>")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<span>maría lópez</span><span> (04/03/2024)</span>")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<span>jperez</span><span> (01/03/2024)</span>")));
    // In document order.
    const QStringList titulos = {"Cierre fiscal", "Nuevo formulario", "Respaldo", "Conciliación", "Retenciones"};
    // Starting at -1 lets a title at position 0 pass, while a missing title, which indexOf also
    // reports as -1, fails the comparison.
    qsizetype antes = -1;
    for (const QString& t : titulos) {
        const qsizetype aqui = lista.indexOf(t);
        EXPECT_GT(aqui, antes) << t.toStdString();
        antes = aqui;
    }
}

TEST(PaginaDeNoticiasTest, LaFormaDelDocumento)
{
    struct Caso {
        const char* nombre;
        QByteArray feed;
        int noticias;
    };
    QByteArray cinco, siete;
    // Items 1 to 5 go to cinco and items 6 and 7 to siete; the line after the loop puts cinco in
    // front, so siete ends up holding 1 to 7 in order.
    for (int n = 1; n <= 7; ++n)
        (n <= 5 ? cinco : siete) += item(n);
    siete = cinco + siete;
    // The root's name does not matter, but the channel must be there and the items must be its
    // direct children. A well-formed feed without such items still gives a page, with an empty
    // list, unlike a malformed one, which gives no page.
    const QList<Caso> casos = {
        {"sin_noticias", rss("<channel><title>t</title></channel>"), 0},
        {"exactamente_cinco", rss("<channel>" + cinco + "</channel>"), 5},
        {"siete", rss("<channel>" + siete + "</channel>"), 5},
        {"otra_raiz", rss("<channel>" + item(1) + "</channel>", "feed"), 1},
        {"noticias_que_no_son_hijas_del_canal", rss("<channel><grupo>" + item(1) + "</grupo></channel>"), 0},
        {"sin_canal", rss(item(1)), 0},
        {"solo_la_raiz", "<rss/>", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(items(c.feed).count(QStringLiteral("<li class=\"item\"")), c.noticias);
    }
    // Each built title holds "Noticia " once, so this counts titles and not just list tags.
    EXPECT_EQ(items(rss("<channel>" + siete + "</channel>")).count(QStringLiteral("Noticia ")), 5);
}

TEST(PaginaDeNoticiasTest, LoQueFaltaEnUnaNoticiaQuedaVacio)
{
    // Without a link the title's anchor has no href; without a description, author or date their
    // elements stay in place but empty, so the layout is the same for each item.
    const QString lista = items(rss("<channel><item><title>Solo título</title></item></channel>"));
    EXPECT_EQ(lista, QStringLiteral("<li class=\"item\" style=\"list-style: none;margin:0 0 0 1;padding:0;\">"
                                    "<a class=\"title\"><p class=\"bold\">Solo título</p></a><div class=\"preview\"></div>"
                                    "<p class=\"publisher\"><span></span><span></span></p><hr /></li>"));
}

TEST(PaginaDeNoticiasTest, ElAutorSeBuscaPorSuEspacioDeNombres)
{
    // Dublin Core under another prefix is found; a creator of another vocabulary is not.
    EXPECT_TRUE(items("<rss xmlns:autor=\"http://purl.org/dc/elements/1.1/\"><channel><item><autor:creator>PEPE</autor:creator>"
                      "</item></channel></rss>")
                    .contains(QStringLiteral("<span>pepe</span>")));
    EXPECT_TRUE(items("<rss xmlns:dc=\"http://otro.example/\"><channel><item><dc:creator>PEPE</dc:creator></item></channel></rss>")
                    .contains(QStringLiteral("<span></span><span>")));
}

TEST(PaginaDeNoticiasTest, UnCuerpoQueNoEsXmlBienFormadoNoDaPagina)
{
    // No page is a different answer from a page without news. The HTML body fails as XML because
    // its br is never closed, and the last entry is the normal feed cut off after 600 bytes,
    // before its elements are closed.
    for (const QByteArray& cuerpo : {feed(QStringLiteral("rss_roto.xml")), QByteArray(), QByteArray("   \n"),
                                     QByteArray("<html><body>Error 500<br></body></html>"), QByteArray("no es xml"),
                                     feed(QStringLiteral("rss_normal.xml")).left(600)}) {
        SCOPED_TRACE(cuerpo.left(40).toStdString());
        EXPECT_FALSE(n_pagina_de_noticias::de_feed(cuerpo).has_value());
    }
}

TEST(PaginaDeNoticiasTest, SeLeeConLaCodificacionQueElDocumentoDeclara)
{
    ZonaDeGuatemala zona;
    const QByteArray latin1 = feed(QStringLiteral("rss_latin1.xml"));
    // Guards the sample itself: byte F1 is ñ in Latin-1. If the file were saved again as UTF-8 the
    // byte would be gone, and the checks below would no longer prove that the declared encoding is
    // used.
    ASSERT_TRUE(latin1.contains("A\xf1o"));
    const QString lista = items(latin1);
    EXPECT_TRUE(lista.contains(QStringLiteral("Feliz Año Nuevo, señores contadores")));
    EXPECT_TRUE(lista.contains(QStringLiteral("Ñandú, acción y pingüino: ¡todo en Latin-1!")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<span>josé muñoz</span><span> (01/01/2024)</span>")));
}

TEST(PaginaDeNoticiasTest, NadaDeUnFeedPuedeEjecutarseNiSalirDeSuLugar)
{
    const QString lista = items(feed(QStringLiteral("rss_peligroso.xml")));
    EXPECT_FALSE(lista.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(lista.contains(QStringLiteral("javascript"), Qt::CaseInsensitive));
    EXPECT_FALSE(lista.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
    EXPECT_FALSE(lista.contains(QStringLiteral("<iframe"), Qt::CaseInsensitive));
    EXPECT_FALSE(lista.contains(QStringLiteral("<style"), Qt::CaseInsensitive));
    EXPECT_FALSE(lista.contains(QStringLiteral("data:text/html")));
    EXPECT_FALSE(lista.contains(QStringLiteral("file:")));
    // No tag keeps an event attribute (the escaped text may still read "onerror=").
    EXPECT_FALSE(QRegularExpression(QStringLiteral("<[^>]*\\son[a-z]+\\s*="), QRegularExpression::CaseInsensitiveOption)
                     .match(lista)
                     .hasMatch());
    // The title and the author are text, shown as typed.
    EXPECT_TRUE(lista.contains(QStringLiteral(
        "<p class=\"bold\">&lt;script&gt;alert(&#39;titulo&#39;)&lt;/script&gt;&lt;b&gt;Oferta&lt;/b&gt;</p>")));
    EXPECT_TRUE(lista.contains(QStringLiteral("&lt;img src=x onerror=alert(4)&gt;atacante")));
    // A link that is not a web link gives a title without a link; a web link stays, quoted.
    EXPECT_TRUE(lista.contains(QStringLiteral("<a class=\"title\"><p class=\"bold\">&lt;script&gt;")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<a href=\"https://foro.example/ok?a=1&amp;b=2\">bien</a>")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<a>aquí</a>")));
    EXPECT_TRUE(lista.contains(QStringLiteral("<a>allá</a>")));
    // The stray closing divs do not close the preview box early; the text after them stays.
    EXPECT_TRUE(lista.contains(QStringLiteral("<p>Fin</p></div>")));
    // An unreadable date shows no date.
    EXPECT_TRUE(lista.contains(QStringLiteral("<span>alguien</span><span></span>")));
}

// Compares exact output, so the cases also fix the normal form: tag names in lower case, void
// elements written as <br />, and attributes dropped except an accepted href.
TEST(HtmlSeguroTest, SoloQuedanLasEtiquetasInofensivas)
{
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    // Script and style go together with their content, while an unknown tag such as blink goes but
    // leaves its text. Open elements are kept in order: in <b><i>cruzadas</b></i> the </b> first
    // closes the i, and the later </i> has no partner left and is dropped. What is still open at
    // the end gets closed.
    for (const Caso& c : {
             // An href is judged after its entities are decoded: &#106; is j, so that case reads
             // as javascript: and loses its link. A quote inside the address drops the href as
             // well. Known entities pass unchanged, &bogus gets its ampersand escaped, and "<p"
             // without a closing > counts as text.
             Caso{"texto simple", "texto simple"},
             Caso{"<p class=\"x\" style=\"color:red\">hola</p>", "<p>hola</p>"},
             Caso{"<B>negrita</B> <EM>y</EM>", "<b>negrita</b> <em>y</em>"},
             Caso{"uno<br>dos<br/>tres<hr>", "uno<br />dos<br />tres<hr />"},
             Caso{"<script>alert(1)</script>después", "después"},
             Caso{"<SCRIPT type=\"x\">a</SCRIPT>b", "b"},
             Caso{"<style>p{}</style><p>x</p>", "<p>x</p>"},
             Caso{"<!-- comentario -->visible", "visible"},
             Caso{"<blink>parpadea</blink>", "parpadea"},
             Caso{"<img src=\"x.png\" onerror=\"alert(1)\">", ""},
             Caso{"<a href=\"http://a.example/x\" target=\"_blank\">a</a>", "<a href=\"http://a.example/x\">a</a>"},
             Caso{"<a href='https://a.example/?x=1&amp;y=2'>a</a>", "<a href=\"https://a.example/?x=1&amp;y=2\">a</a>"},
             Caso{"<a href='https://a.example/\" onclick=\"x()'>a</a>", "<a>a</a>"},
             Caso{"<a href=javascript:alert(1)>a</a>", "<a>a</a>"},
             Caso{"<a href=\"&#106;avascript:alert(1)\">a</a>", "<a>a</a>"},
             Caso{"<a href=\"vbscript:x\">a</a>", "<a>a</a>"},
             Caso{"<a href=\"data:text/html;base64,xx\">a</a>", "<a>a</a>"},
             Caso{"<a>sin href</a>", "<a>sin href</a>"},
             Caso{"<b><i>cruzadas</b></i>", "<b><i>cruzadas</i></b>"},
             Caso{"</div></p>cerrar lo ajeno", "cerrar lo ajeno"},
             Caso{"<p>sin cerrar", "<p>sin cerrar</p>"},
             Caso{"a < b y c > d & e", "a &lt; b y c &gt; d &amp; e"},
             Caso{"&amp; &nbsp; &#233; &#xe9; &bogus", "&amp; &nbsp; &#233; &#xe9; &amp;bogus"},
             Caso{"\"comillas\"", "&quot;comillas&quot;"},
             Caso{"<p title=\"a>b\">x</p>", "<p>x</p>"},
             Caso{"<p", "&lt;p"},
             Caso{"<?xml version=\"1.0\"?><!DOCTYPE x>y", "y"},
         }) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(n_html_seguro::fragmento(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida));
    }
}

TEST(HtmlSeguroTest, SoloLosEnlacesWebSonEnlaces)
{
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    for (const Caso& c : {Caso{"https://foro.example/t/1", "https://foro.example/t/1"}, Caso{"  http://foro.example/  ", "http://foro.example/"},
                          Caso{"HTTPS://FORO.EXAMPLE/", "HTTPS://FORO.EXAMPLE/"}, Caso{"javascript:alert(1)", ""},
                          Caso{" JaVa\tScript:alert(1)", ""}, Caso{"file:///etc/passwd", ""}, Caso{"ftp://foro.example/", ""},
                          Caso{"//foro.example/", ""}, Caso{"/t/1", ""}, Caso{"", ""}, Caso{"http://", ""}}) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(n_html_seguro::enlace_web(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida));
    }
    // The result is the whole attribute with its leading space, ready to go right after "<a"; a
    // refused address gives an empty string, which leaves a plain <a>.
    EXPECT_EQ(n_html_seguro::href(QStringLiteral("https://a.example/?x=1&y=2")), QStringLiteral(" href=\"https://a.example/?x=1&amp;y=2\""));
    EXPECT_EQ(n_html_seguro::href(QStringLiteral("javascript:x")), QString());
}

TEST(FechaRssTest, LeeLaFormaDeLasFechasDeRss)
{
    ZonaDeGuatemala zona;
    struct Caso {
        const char* texto;
        QDate fecha; // in Guatemala (UTC-6)
    };
    // The zone decides the day: 03:00 GMT on 5 March is 21:00 on the 4th in Guatemala, and 01:00
    // +0200 is 23:00 UTC, so 17:00 on the 4th. The weekday and the seconds may be missing, month
    // names may be in lower case, and the two-digit year 24 means 2024. An impossible day or hour,
    // an unknown month or zone, or an ISO date gives a null date, not a guess.
    for (const Caso& c : {
             Caso{"Tue, 05 Mar 2024 14:30:00 GMT", QDate(2024, 3, 5)},
             Caso{"Tue, 05 Mar 2024 03:00:00 GMT", QDate(2024, 3, 4)},
             Caso{"Mon, 04 Mar 2024 23:30:00 -0600", QDate(2024, 3, 4)},
             Caso{"Mon, 04 Mar 2024 23:30:00 +0000", QDate(2024, 3, 4)},
             Caso{"Tue, 05 Mar 2024 01:00:00 +0200", QDate(2024, 3, 4)},
             Caso{"5 Mar 2024 12:00 EST", QDate(2024, 3, 5)},
             Caso{"Sat, 2 Nov 24 10:00:00 CDT", QDate(2024, 11, 2)},
             Caso{"  Wednesday, 28 Feb 1996 12:00:00 UT  ", QDate(1996, 2, 28)},
             Caso{"28 feb 2024 12:00:00 Z", QDate(2024, 2, 28)},
             Caso{"Thu, 29 Feb 2024 12:00:00 +0000 (UTC)", QDate(2024, 2, 29)},
             Caso{"Tue, 05 Mar 2024 14:30:00", QDate(2024, 3, 5)},
             Caso{"", QDate()},
             Caso{"no es una fecha", QDate()},
             Caso{"2024-03-05T14:30:00Z", QDate()},
             Caso{"Fri, 30 Feb 2024 12:00:00 GMT", QDate()},
             Caso{"Tue, 05 Foo 2024 12:00:00 GMT", QDate()},
             Caso{"Tue, 05 Mar 2024 25:00:00 GMT", QDate()},
             Caso{"Tue, 05 Mar 2024 12:00:00 XYZ", QDate()},
         }) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(f_fecha_rss(QString::fromUtf8(c.texto)), c.fecha);
    }
}

} // namespace
