#include "text/FormatoDeColumna.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A column's values as a spreadsheet saves them, seen whole, then each read: by the mark the
// column fixes, else by the one the file's other columns fix, else refused when it reads two
// ways; never a figure a thousand times off.
TEST(FormatoDeColumnaTest, EachValueIsReadByTheWholeColumnsMarkOrRefusedWhenItReadsTwoWays)
{
    struct Caso {
        const char* que;
        QStringList valores;     // rows 2, 3, ...
        char del_archivo;        // the mark the file's other columns fix, 0: none
        QStringList esperados;   // each value read, or "!" and the start of why it is refused
    };
    const QString dos_maneras = QStringLiteral("!se lee de dos maneras, ");
    const Caso casos[] = {
        {"#.##0 sin otra cifra que lo diga", {"10.080", "1.160", "124"}, 0,
         {dos_maneras + "10.08 o 10080, y ninguna otra cifra del archivo dice si el punto separa los decimales o los miles",
          dos_maneras + "1.16 o 1160", "124"}},
        {"#.##0 con un millón, que agrupa miles", {"10.080", "1.160.000", "124"}, 0, {"10080", "1160000", "124"}},
        {"#.##0 y la coma decimal de las otras columnas", {"10.080", "1.160", "124"}, ',', {"10080", "1160", "124"}},
        {"#.##0,00", {"10.080,00", "1.160,00", "124,00", "-2.345.678,9"}, 0, {"10080.00", "1160.00", "124.00", "-2345678.9"}},
        {"#,##0.00", {"10,080.00", "1,160.00", "124.00", "Q 1 234.5"}, 0, {"10080.00", "1160.00", "124.00", "1234.5"}},
        {"punto decimal sin miles", {"10080.00", "0.07", "123456789.12"}, 0, {"10080.00", "0.07", "123456789.12"}},
        {"la columna fija su marca aunque venga después", {"1,160", "1.160", "0,5"}, '.', {"1.160", "1160", "0.5"}},
        {"la columna manda sobre el archivo", {"1.160", "124.5"}, ',', {"1.160", "124.5"}},
        {"coma de tres cifras sola", {"124,286"}, 0,
         {dos_maneras + "124.286 o 124286, y ninguna otra cifra del archivo dice si la coma separa"}},
        {"un cero no empieza grupos de miles", {"0,080", "1.160"}, 0, {"0.080", "1160"}},
        {"las dos marcas en una columna", {"1.160,5", "1,160.5"}, 0,
         {"1160.5", "!usa el punto como separador decimal, pero en la fila 2 «1.160,5» se leyó con la coma"}},
        {"miles mal agrupados o texto", {"1.16.000,00", "1.160,", "abc", "1.2.3"}, 0,
         {"!no es un número", "1160", "!no es un número", "!no es un número"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        qz::FormatoDeColumna formato;
        for (int i = 0; i < c.valores.size(); ++i)
            formato.ver(i + 2, c.valores[i]);
        formato.suponer(c.del_archivo ? QChar(c.del_archivo) : QChar());
        QStringList leidos;
        for (const QString& v : c.valores) {
            QString por_que;
            bool dudosa = false;
            const auto n = formato.leer(v, &por_que, &dudosa);
            EXPECT_EQ(dudosa, !n && por_que.startsWith(dos_maneras.mid(1))) << v.toStdString();
            leidos << (n ? n->to_string() : u'!' + por_que);
        }
        ASSERT_EQ(leidos.size(), c.esperados.size());
        for (int i = 0; i < leidos.size(); ++i)
            EXPECT_TRUE(leidos[i].startsWith(c.esperados[i])) << leidos[i].toStdString() << " / " << c.esperados[i].toStdString();
    }
}

} // namespace
