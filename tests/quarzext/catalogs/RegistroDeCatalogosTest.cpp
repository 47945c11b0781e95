#include "LibrosDeCatalogos.h"

#include "app/globals.h"
#include "core/Log.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

using rt::testing::User;

// Each save of a catalogue is one line of the log with its time and user, the company and the
// rows it wrote by key and name; a save that wrote nothing says so, and a refused one writes no
// "Guardó" line (its box, with the database's words, is one line of the log).
TEST_F(LibrosDeCatalogos, CadaGuardadoDeUnCatalogoEsUnaLineaDelRegistro)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_clientes_y_proveedores"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const QString empresa = QStringLiteral("Guardó «Clientes y proveedores», empresa ") + demo + QStringLiteral(": ");
    struct Caso {
        const char* que;
        std::function<void()> cambiar;
        QString despues; // what follows the company; "*" stands for the new row's key; empty: refused
    };
    const QList<Caso> casos = {
        {"un proveedor nuevo",
         [&] {
             User::click(*w, QStringLiteral("pb_insertar"));
             const int fila = dw.get_row();
             EXPECT_TRUE(escribir(dw, fila, QStringLiteral("nit"), QStringLiteral("5544332-K")));
             EXPECT_TRUE(escribir(dw, fila, QStringLiteral("nombre"), QStringLiteral("Ferretería El Martillo")));
         },
         "nuevos * «Ferretería El Martillo»"},
        {"un nombre cambiado",
         [&] { EXPECT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("nit"), QStringLiteral("1111111-1")), QStringLiteral("nombre"),
                                    QStringLiteral("Cliente renombrado"))); },
         "cambiados CP1D «Cliente renombrado»"},
        {"uno borrado",
         [&] {
             rt::testing::Answers si;
             si.box(1);
             ASSERT_EQ(dw.set_row(fila_de(dw, QStringLiteral("nit"), QStringLiteral("2222222-2"))), 1);
             User::click(*w, QStringLiteral("pb_eliminar"));
         },
         "borrados CP2D «Proveedor de prueba»"},
        {"nada que guardar", [] {}, "sin cambios"},
        {"uno que la base rechaza",
         [&] { EXPECT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("nit"), QStringLiteral("1111111-1")), QStringLiteral("nit"),
                                    QStringLiteral("   "))); },
         ""},
    };
    rt::log_set_user(QStringLiteral("admin"));
    QString nueva;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        RegistroDePrueba registro;
        c.cambiar();
        if (nueva.isEmpty())
            nueva = dw.get_item_string(dw.get_row(), u"id_cliente_proveedor");
        const bool rechazado = c.despues.isEmpty();
        {
            rt::testing::Answers respuestas;
            if (rechazado)
                respuestas.box(1);
            User::click(*w, QStringLiteral("pb_salvar"));
            if (rechazado) {
                ASSERT_EQ(respuestas.boxes().value(0).title, QStringLiteral("Error al guardar"));
            }
        }
        const QString texto = registro.text();
        const QStringList guardados = texto.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("Guardó"));
        if (rechazado) {
            EXPECT_EQ(guardados, QStringList{}) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Cuadro «Error al guardar»: No se guardó ningún cambio. / ")))
                << texto.toStdString();
            continue;
        }
        EXPECT_EQ(dw.modified_count() + dw.deleted_count(), 0);
        ASSERT_EQ(guardados.size(), 1) << texto.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] info: \\[admin\\] (.*)$"))
                .match(guardados[0]);
        ASSERT_TRUE(m.hasMatch()) << guardados[0].toStdString();
        EXPECT_EQ(m.captured(1), empresa + QString(c.despues).replace(u'*', nueva));
    }
    rt::log_set_user(QString());
    dw.reset_update();
    w->close();
}
