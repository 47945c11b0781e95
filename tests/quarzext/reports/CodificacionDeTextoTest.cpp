#include "text/CodificacionDeTexto.h"

#include <gtest/gtest.h>

namespace {

// A file of lines in UTF-8 and lines in Windows-1252 is a mixture, named by a line of each,
// even when a UTF-8 line holds a byte Windows-1252 leaves undefined (the curly quote's 0x9D); a
// file is "no text" only by a line that neither reads, and that line is the one named.
TEST(CodificacionDeTextoTest, TheLineNamedIsTheFirstThatNeitherEncodingReads)
{
    const QByteArray encabezados = "Serie;N\xfamero;Monto\n"; // Windows-1252
    const QByteArray comillas_utf8 = "\xe2\x80\x9c" "A\xe2\x80\x9d;2;5,50\n";
    struct Caso {
        const char* que;
        QByteArray bytes;
        int linea;        // the line named, 0: read
        QString mensaje;  // the start of the message after «El archivo «x.csv» »
    };
    const Caso casos[] = {
        {"comillas en UTF-8 entre líneas en Windows-1252", encabezados + "A;1;10,00\n" + comillas_utf8 + "\xd1;3;1,00\n", 1,
         QStringLiteral("mezcla dos codificaciones: la línea 3 tiene letras en UTF-8 y la línea 1 en Windows-1252")},
        {"y después una línea que no es ninguna", encabezados + "A;1;10,00\n" + comillas_utf8 + "B\x9d;3;1,00\n", 4,
         QStringLiteral("no es un texto que el programa sepa leer: la línea 4 tiene bytes que no son letras en UTF-8 ni en "
                        "Windows-1252")},
        {"UTF-8 sin letras latinas con un byte que Windows-1252 no tiene", encabezados + "\xd1\x9d;1;1,00\n", 1,
         QStringLiteral("mezcla dos codificaciones: la línea 2 tiene letras en UTF-8 y la línea 1 en Windows-1252")},
        {"una secuencia de UTF-8 rota con un byte indefinido", encabezados + "A;1;1,00\nB\xe2\x80\x9d\x9d;2;1,00\n", 3,
         QStringLiteral("no es un texto que el programa sepa leer: la línea 3")},
        {"el archivo termina a media secuencia", encabezados + "B\xe2\x9d", 2,
         QStringLiteral("no es un texto que el programa sepa leer: la línea 2")},
        {"todo en UTF-8 con comillas", "Serie;N\xc3\xbamero;Monto\n" + comillas_utf8, 0, {}},
        {"todo en Windows-1252 con comillas", encabezados + "\x93" "A\x94;2;5,50\n", 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QString problema;
        int linea = -1;
        const auto texto = qz::CodificacionDeTexto::decodificar(c.bytes, QStringLiteral("x.csv"), &problema, &linea);
        if (c.linea == 0) {
            ASSERT_TRUE(texto.has_value()) << problema.toStdString();
            EXPECT_TRUE(texto->contains(QStringLiteral("“A”;2;5,50"))) << texto->toStdString();
            continue;
        }
        EXPECT_FALSE(texto.has_value());
        EXPECT_EQ(linea, c.linea);
        EXPECT_TRUE(problema.startsWith(QStringLiteral("El archivo «x.csv» ") + c.mensaje)) << problema.toStdString();
    }
}

} // namespace
