/*
 * Runs the same checks on three catalogues of a company (document origins, currencies and
 * branches) by looping over a table that holds what differs between them. The tests cover
 * inserting and saving for the open company, the database's refusals and their messages, and the
 * inserts refused when the company is cleared or changed. Each pass opens its window by class name
 * and closes it before the next, so passes share the database and gs_empresa. Counts are therefore
 * compared with one taken beforehand and not with fixed numbers.
 */
#include "CatalogosDeEmpresa.h"

#include "app/globals.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRegularExpression>

using rt::testing::Answers;

namespace {

using Dato = std::pair<QString, QString>; // column, text typed

// To cover another catalogue, add an entry to casos and a branch to en_la_otra_empresa, whose last
// branch takes any class it does not name.
struct Caso {
    const char* clase;
    const char* tabla;
    const char* llave;          // the code the user types
    const char* generada;       // the key the program gives, or nullptr
    bool sombreada;             // the code shows its own background on unsaved rows
    // The order matters: the code comes first and the name second, because the tests read nueva[0]
    // and nueva[1] by position.
    QList<Dato> nueva;          // a new row; its code also exists in the other company
    const char* usada;          // a demo code that other rows refer to
    // It has to exist already in the demo company, or typing it would not make a duplicate.
    const char* repetida;       // another demo code
    const char* nombre;         // the name column
};

const QList<Caso>& casos()
{
    // Built on the first call and kept, so the references handed out stay valid. QString reads
    // these literals as UTF-8, which keeps € and á intact.
    static const QList<Caso> lista = {
        {"w_origenes_de_documentos", "origenes_de_documentos", "nombre_corto", "id_origen_de_documento", false,
         {{"nombre_corto", "NOMINA"}, {"nombre", "Planilla"}}, "CONTA", "BANCOS", "nombre"},
        {"w_monedas", "monedas", "id_moneda", nullptr, true,
         {{"id_moneda", "EUR"}, {"descripcion", "Euro"}, {"simbolo", "€"}}, "GTQ", "USD", "descripcion"},
        {"w_sucursales", "sucursales", "sucursal", "id_sucursal", true,
         {{"sucursal", "09"}, {"nombre", "Cobán"}, {"direccion", "1a. calle 2-3, zona 1, Cobán"}}, "01", "02", "nombre"},
    };
    return lista;
}

class OrigenesMonedasSucursales : public CatalogosDeEmpresa {
protected:
    std::int64_t filas(const Caso& c, const QString& empresa)
    {
        // A table name cannot be bound as a parameter, so it is put into the text, while the
        // company is bound.
        return contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idf_empresa = ?").arg(QString::fromLatin1(c.tabla)), {empresa});
    }
    // The same code in the other company, which must not stand in the way.
    void en_la_otra_empresa(const Caso& c)
    {
        const QString codigo = c.nueva[0].second;
        // The tables need different columns: a currency is keyed by its code, while the other two
        // also need a key of their own, here a fixed one.
        if (QString::fromLatin1(c.clase) == u"w_monedas")
            ejecutar(QStringLiteral("INSERT INTO monedas (idf_empresa, id_moneda, descripcion) VALUES (?, ?, 'Euro')"), {otra, codigo});
        else if (QString::fromLatin1(c.clase) == u"w_sucursales")
            ejecutar(QStringLiteral("INSERT INTO sucursales (id_sucursal, idf_empresa, sucursal, nombre) VALUES ('S-OTRA', ?, ?, 'Cobán')"),
                     {otra, codigo});
        else
            ejecutar(QStringLiteral("INSERT INTO origenes_de_documentos (id_origen_de_documento, idf_empresa, nombre_corto, nombre) "
                                    "VALUES ('O-OTRA', ?, ?, 'Planilla')"),
                     {otra, codigo});
    }
};

} // namespace

TEST_F(OrigenesMonedasSucursales, TheOpenCompanysRowsNewRowsTakeKeyAndCompanyAndAreSavedForIt)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.clase);
        en_la_otra_empresa(c);
        // Counted after the other company got its row, so de_la_otra includes it and must be
        // unchanged after the save.
        const std::int64_t antes = filas(c, demo);
        const std::int64_t de_la_otra = filas(c, otra);
        w_catalogo_base* w = abrir(QString::fromLatin1(c.clase));
        ASSERT_NE(w, nullptr);
        rt::DataWindow& dw = *w->dw_1();
        EXPECT_EQ(w->columna_llave(), QString::fromLatin1(c.llave));
        ASSERT_EQ(dw.row_count(), antes);
        for (int fila = 1; fila <= dw.row_count(); ++fila)
            ASSERT_EQ(dw.get_item_string(fila, QStringLiteral("idf_empresa")), demo);

        // Two inserts: each row its own key, both the open company's, the code to be typed.
        QStringList llaves;
        for (int vez = 0; vez < 2; ++vez) {
            rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
            const int fila = dw.get_row();
            ASSERT_EQ(fila, dw.row_count());
            EXPECT_EQ(dw.get_column_name(), QString::fromLatin1(c.llave));
            EXPECT_EQ(dw.get_item_string(fila, QStringLiteral("idf_empresa")), demo);
            if (c.generada) {
                llaves += dw.get_item_string(fila, QString::fromLatin1(c.generada));
                // A generated key is exactly twelve digits, zeros in front included: 000000000123
                // passes and 123 does not.
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{12}$")).match(llaves.last()).hasMatch()) << llaves.last().toStdString();
            }
        }
        if (c.generada) {
            EXPECT_NE(llaves[0], llaves[1]);
        } else {
            EXPECT_EQ(dw.definition().column_index(QStringLiteral("id_sucursal")), -1) << "a currency has no generated key";
        }

        // The code is drawn opaque only while the row is unsaved.
        const int nueva = dw.row_count() - 1;
        // nueva is the first of the two inserted rows: with 3 stored rows there are now 5, and
        // nueva is 4. A code column without its own background answers with an empty string.
        EXPECT_EQ(fondo(dw, QString::fromLatin1(c.llave), 1), c.sombreada ? QStringLiteral("1") : QString());
        EXPECT_EQ(fondo(dw, QString::fromLatin1(c.llave), nueva), c.sombreada ? QStringLiteral("0") : QString());

        for (const auto& [columna, dato] : c.nueva)
            EXPECT_TRUE(escribir(dw, nueva, columna, dato)) << columna.toStdString();
        // The second inserted row was left blank; it goes before the save so that one row is
        // written, hence antes + 1.
        dw.delete_row(dw.row_count());
        rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
        EXPECT_EQ(dw.modified_count(), 0);
        EXPECT_EQ(filas(c, demo), antes + 1);
        EXPECT_EQ(filas(c, otra), de_la_otra);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idf_empresa = ? AND %2 = ? AND %3 = ?")
                             .arg(QString::fromLatin1(c.tabla), QString::fromLatin1(c.llave), QString::fromLatin1(c.nombre)),
                         {demo, c.nueva[0].second, c.nueva[1].second}),
                  1);
        if (c.sombreada) {
            EXPECT_EQ(fondo(dw, QString::fromLatin1(c.llave), nueva), QStringLiteral("1")) << "saved: no longer new";
        }
        EXPECT_TRUE(w->close());
    }
}

TEST_F(OrigenesMonedasSucursales, TheDatabaseRefusesRepeatedOrBlankCodesAndDeletingARowInUse)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.clase);
        const QString llave = QString::fromLatin1(c.llave);
        const QString nombre = QString::fromLatin1(c.nombre);
        // Each entry has one thing wrong, so the reason found can only be that one: the row with a
        // blank name, for example, has the unused code ZZ. Blanks are typed as spaces, which are
        // text and not a missing value. motivo is only a part of the expected message.
        const struct {
            const char* que;
            QList<Dato> datos; // typed over a new row; none: the row in use is deleted
            const char* motivo;
        } rechazos[] = {
            {"repeated code", {{llave, QString::fromLatin1(c.repetida)}, {nombre, QStringLiteral("Otra")}}, "Ya existe"},
            {"blank code", {{llave, QStringLiteral("   ")}, {nombre, QStringLiteral("Otra")}}, "no tiene código"},
            {"blank name", {{llave, QStringLiteral("ZZ")}, {nombre, QStringLiteral(" ")}}, "no pueden quedar en blanco"},
            {"row in use", {}, "lo usan"},
        };
        for (const auto& r : rechazos) {
            SCOPED_TRACE(r.que);
            const std::int64_t antes = filas(c, demo);
            w_catalogo_base* w = abrir(QString::fromLatin1(c.clase));
            ASSERT_NE(w, nullptr);
            rt::DataWindow& dw = *w->dw_1();
            Answers usuario;
            if (r.datos.isEmpty()) {
                // A deletion needs two answers: this one confirms it, and the one queued before
                // the save closes the error message. The inserts need only the second.
                usuario.box(1);
                ASSERT_EQ(dw.set_row(fila_de(dw, llave, QString::fromLatin1(c.usada))), 1);
                rt::testing::User::click(*w, QStringLiteral("pb_eliminar"));
            } else {
                rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
                for (const auto& [columna, dato] : r.datos)
                    EXPECT_TRUE(escribir(dw, dw.row_count(), columna, dato)) << columna.toStdString();
            }
            usuario.box(1);
            rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
            ASSERT_FALSE(usuario.boxes().isEmpty());
            // The last box is the refusal; in the deletion case the confirmation stands before it.
            const QString mensaje = usuario.boxes().last().text;
            EXPECT_TRUE(mensaje.contains(QString::fromUtf8(r.motivo))) << mensaje.toStdString();
            EXPECT_EQ(filas(c, demo), antes) << "nothing written";
            // The pending change is either one modified row or one deleted row, so the sum is 1 in
            // all four cases.
            EXPECT_EQ(dw.modified_count() + dw.deleted_count(), 1) << "the change stays pending";
            // The refused change would make the close ask whether to save it, with no answer
            // queued.
            dw.reset_update();
            EXPECT_TRUE(w->close());
        }
    }
}

TEST_F(OrigenesMonedasSucursales, WithoutACompanyOrAfterAChangeOfCompanyNothingIsInserted)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.clase);
        const QString clase = QString::fromLatin1(c.clase);
        qz::gs_empresa.clear();
        {
            Answers usuario;
            usuario.box(QStringLiteral("Seleccione primero una empresa."), 1);
            EXPECT_EQ(abrir(clase), nullptr);
            EXPECT_EQ(rt::Window::find_open(clase), nullptr);
        }

        qz::gs_empresa = demo;
        w_catalogo_base* w = abrir(clase);
        ASSERT_NE(w, nullptr);
        const int filas_antes = w->dw_1()->row_count();
        // The list on screen stays the demo's while the open company changes, first to the other
        // one and then to none; each state has its own reason in the message.
        const struct {
            QString empresa;
            const char* porque;
        } cambios[] = {
            {otra, "La lista es de otra empresa que la abierta: recupérela antes de insertar."},
            {QString(), "Seleccione primero una empresa."},
        };
        for (const auto& cambio : cambios) {
            qz::gs_empresa = cambio.empresa;
            Answers usuario;
            usuario.box(QStringLiteral("No se insertó ninguna fila. ") + QString::fromUtf8(cambio.porque), 1);
            rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
            EXPECT_EQ(w->dw_1()->row_count(), filas_antes);
        }
        // Retrieved again, the list is the other company's and new rows are too.
        qz::gs_empresa = otra;
        // The event reads the rows again for the company now open, so list and company agree and
        // the insert is accepted.
        w->dw_1()->trigger_event(QStringLiteral("ue_dw_recuperar"));
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        // The count comes from the database, which does not yet have the inserted row, hence the +
        // 1.
        ASSERT_EQ(w->dw_1()->row_count(), filas(c, otra) + 1);
        EXPECT_EQ(w->dw_1()->get_item_string(w->dw_1()->row_count(), QStringLiteral("idf_empresa")), otra);
        w->dw_1()->reset_update();
        EXPECT_TRUE(w->close());
    }
}
