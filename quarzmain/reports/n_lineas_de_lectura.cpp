/*
 * Composes the CREATE texts for a report's bookmark and reading lines; nothing is applied here,
 * the caller gets a string. Both line styles share linea_indicadora(), which leaves its
 * parenthesis open for them to add the colour and close it.
 */
#include "reports/n_lineas_de_lectura.h"

namespace {

// A reading line up to its pen colour: under every n-th row but the last.
QString linea_indicadora(int x1, int x2, int y, int cada)
{
    // With `cada` 3 and nine rows, lines show under rows 3 and 6 but not under 9, the last.
    return QStringLiteral("CREATE line(band=detail  name=l_linea_indicadora  x1=\"%1\" x2=\"%2\" y1=\"%3\" "
                          "y2=\"%3\" visible=\"1\t\tif( GetRow()<>RowCount() and  Mod(GetRow(),%4) = 0 ,1,0)\"\t"
                          "pen.style=\"0\"\tpen.width=\"5\" ")
        .arg(QString::number(x1), QString::number(x2), QString::number(y), QString::number(cada));
}

} // namespace

QString n_lineas_de_lectura::marcador(int x, int y, int alto, int ancho, std::int32_t color)
{
    // The frame is inset by 4 above and below: y 0 and height 80 become 4 and 72.
    return QStringLiteral("CREATE roundrectangle(band=detail ellipseheight=\"36\" ellipsewidth=\"41\" "
                          "name=rr_marcador  x=\"%1\" y=\"%2\" height=\"%3\" width=\"%4\" "
                          "visible=\"1\t\tif(IsSelected(),1,0)\" brush.hatch=\"7\" brush.color=\"%5\"\t"
                          "pen.style=\"0\"\tpen.width=\"5\" pen.color=\"%5\" background.mode=\"2\" "
                          "background.color=\"0\")")
        .arg(QString::number(x), QString::number(y + 4), QString::number(alto - 8), QString::number(ancho),
             QString::number(color));
}

QString n_lineas_de_lectura::linea(int x1, int x2, int y, std::int32_t color, int cada)
{
    return linea_indicadora(x1, x2, y, cada) +
           QStringLiteral("pen.color=\"%1\"  background.mode=\"1\"  background.color=\"%1\")").arg(color);
}

QString n_lineas_de_lectura::linea_color(int x1, int x2, int y, int cada)
{
    // 103 becomes 3, while 100 itself is left alone.
    if (cada > 100)
        cada -= 100;
    // The colour by the row's number; the sixth repeats the second.
    const QString colores =
        QStringLiteral("case( Mod(  GetRow()  * %1, 7 )+ 1  when 1 then rgb( 102 , 204 , 204 )  when 2 then "
                       "rgb( 204 , 102 , 102 )  when 3 then rgb( 204 , 204 , 102 )  when 4 then rgb( 102 , 102 , 204 )  "
                       "when 5 then rgb( 102 , 204 , 102 )  when 6 then rgb( 204 , 102 , 102 )  when 7 then "
                       "rgb( 102 , 102 , 102 ) ) ")
            .arg(cada);
    // The expression follows a default of 0 and a tab. With `cada` 2, row 4 gives Mod(8, 7) + 1 =
    // 2, the second colour.
    return linea_indicadora(x1, x2, y, cada) +
           QStringLiteral("pen.color=\"0 \t %1\"  background.mode=\"1\"  background.color=\"0 \t%1\")").arg(colores);
}
