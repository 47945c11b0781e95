#include "app/globals.h"
#include "core/Application.h"
#include "dashboards/w_tablero_notas_empresas.h"
#include "db/Transaction.h"
#include "dialogs/u_dw_busqueda.h"
#include "dialogs/u_dw_busqueda_campo.h"
#include "dialogs/w_mastersearch.h"
#include "dw/view/DataWindow.h"
#include "queries/w_consulta_base.h"
#include "search/ws_busqueda_inteligente.h"
#include "support/quarzext/LibrosConOtraEmpresa.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "windows/w_seleccion_de_fila.h"

#include <QLineEdit>
#include <QTableWidget>

#include <functional>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// What a search box left behind: the text it searched with and the rows it found.
struct Busqueda {
    QString texto;
    int filas = -1;
};

// The demo company open, with a party, an account and a document whose texts hold a quote.
class CajasDeBusqueda : public LibrosConOtraEmpresa {
protected:
    void SetUp() override
    {
        LibrosConOtraEmpresa::SetUp();
        if (HasFatalFailure())
            return;
        const auto ejecutar = [this](const QString& sql) {
            ASSERT_EQ(tr().execute(sql, {demo}), 0) << tr().sql_err_text().toStdString();
        };
        ejecutar(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, tipo) "
                                "VALUES ('CP-Q1', ?, '777-1', 'Distribuidora O''Brien', 'P')"));
        ejecutar(QStringLiteral("UPDATE cuentas_contables SET nombre = 'Caja chica de O''Brien' WHERE idf_empresa = ? "
                                "AND cuenta = '1.1.01.01.001'"));
        ejecutar(QStringLiteral("UPDATE documentos_contables SET descripcion = 'Pago a O''Brien' WHERE id_documento_contable = "
                                "(SELECT FIRST 1 id_documento_contable FROM documentos_contables WHERE idf_empresa = ? "
                                "ORDER BY fecha DESC, secuencia_mes_fiscal DESC)"));
        ASSERT_EQ(tr().commit(), 0);
        qz::gs_usuario = QStringLiteral("admin");
        qz::gs_empresa = demo;
        qz::gs_nombre_empresa = QStringLiteral("Demostración");
    }
    void TearDown() override
    {
        rt::Window::destroy_all();
        rt::Application::process_posted();
        qz::gs_empresa.clear();
        qz::gs_nombre_empresa.clear();
    }

    // A chooser that reads the database as the user types: the text typed, the rows listed.
    static Busqueda en_selector(const QString& clase, const QString& texto)
    {
        Busqueda b;
        Answers usuario;
        usuario.drive(clase, [&](rt::Window& w) {
            auto& s = dynamic_cast<w_seleccion_de_fila&>(w);
            s.sle_buscar()->setText(texto);
            b = {s.sle_buscar()->text(), s.filas_visibles()};
            s.of_cancelar();
        });
        rt::Window::open_response(clase, QString());
        return b;
    }
    // A query window's text box, searched with Enter: the text it kept, the rows it shows.
    static Busqueda en_consulta(const QString& clase, const char* caja, const QString& texto)
    {
        auto* w = dynamic_cast<w_consulta_base*>(rt::Window::open(clase));
        QLineEdit* campo = w ? w->widget()->findChild<QLineEdit*>(QString::fromLatin1(caja)) : nullptr;
        if (!campo)
            return {};
        campo->setText(texto);
        User::key(campo, Qt::Key_Return);
        const Busqueda b{campo->text(), w->dw_1()->row_count()};
        w->close();
        return b;
    }
    static Busqueda en_busqueda_inteligente(ws_busqueda_inteligente* w)
    {
        if (!w)
            return {};
        const Busqueda b{w->sle_texto()->text(), w->dw_resultados()->rowCount()};
        w->close();
        return b;
    }
};

} // namespace

// Every box that searches the database, given a text far longer than any column, a text with a
// quote and one with SQL in it: the long text is cut to what the box's columns take and finds
// nothing, the quote is a plain character, and no box tells of a database error.
TEST_F(CajasDeBusqueda, LongTextsAreCutAndQuotesArePlainCharactersWithoutADatabaseError)
{
    const QString largo = QStringLiteral("O'Brien ") + QString(600, u'x');
    const struct {
        const char* nombre;
        int ancho; // the most the box takes
        bool halla_comilla; // whether "O'Brien" finds a row there
        std::function<Busqueda(const QString&)> buscar;
    } cajas[] = {
        {"NIT chooser", 100, true, [](const QString& t) { return en_selector(QStringLiteral("w_seleccion_de_nit"), t); }},
        {"accounting-document chooser", 100, true,
         [](const QString& t) { return en_selector(QStringLiteral("w_seleccion_de_documento_contable"), t); }},
        {"smart search", 500, true,
         [](const QString& t) {
             rt::Application::instance().message().string_parm = t;
             return en_busqueda_inteligente(dynamic_cast<ws_busqueda_inteligente*>(rt::Window::open(QStringLiteral("ws_busqueda_inteligente"))));
         }},
        {"master search", 500, true,
         [](const QString& t) {
             rt::Window* marco = w_marco_para_reportes::abrir();
             auto* caja = dynamic_cast<w_mastersearch*>(rt::Window::open(QStringLiteral("w_mastersearch"), marco));
             if (!marco || !caja)
                 return Busqueda{};
             caja->dw_1()->campo()->setText(t);
             User::key(caja->dw_1()->campo(), Qt::Key_Return);
             rt::Application::process_posted();
             const Busqueda b = en_busqueda_inteligente(dynamic_cast<ws_busqueda_inteligente*>(marco->active_sheet()));
             w_marco_para_reportes::cerrar(marco);
             return b;
         }},
        {"quick document lookup", 500, true,
         [](const QString& t) { return en_consulta(QStringLiteral("w_consulta_rapida_de_documentos"), "sle_texto", t); }},
        {"companies' notes", w_tablero_notas_empresas::k_largo_filtro, false,
         [](const QString& t) { return en_consulta(QStringLiteral("w_tablero_notas_empresas"), "sle_filtro", t); }},
    };
    for (const auto& caja : cajas) {
        SCOPED_TRACE(caja.nombre);
        {
            SCOPED_TRACE("a text longer than every column");
            Answers nadie;
            const Busqueda b = caja.buscar(largo);
            EXPECT_EQ(b.texto, largo.left(caja.ancho));
            EXPECT_EQ(b.filas, 0);
            EXPECT_TRUE(nadie.shown().isEmpty());
        }
        {
            SCOPED_TRACE("a quote");
            Answers nadie;
            const Busqueda b = caja.buscar(QStringLiteral("O'Brien"));
            EXPECT_EQ(b.filas > 0, caja.halla_comilla) << b.filas;
            EXPECT_TRUE(nadie.shown().isEmpty());
        }
        {
            SCOPED_TRACE("SQL typed in");
            Answers nadie;
            const Busqueda b = caja.buscar(QStringLiteral("x' OR '1'='1"));
            EXPECT_EQ(b.filas, 0);
            EXPECT_TRUE(nadie.shown().isEmpty());
        }
    }
}

// The boxes that take one account or document number: a longer text is cut to the column's
// width and answered as a number the company does not have.
TEST_F(CajasDeBusqueda, ANumberLongerThanItsColumnIsCutAndNotFound)
{
    const QString largo(300, u'9');
    const struct {
        const char* nombre;
        const char* clase;
        int ancho;
        const char* aviso; // the box the user sees, "" none
        std::function<QLineEdit*(rt::Window&)> caja;
    } casos[] = {
        {"account dashboard", "w_tablero_cuenta_contable", 40, "no existe en la empresa",
         [](rt::Window& w) { return w.widget()->findChild<QLineEdit*>(QStringLiteral("sle_cuenta")); }},
        {"balance integration", "w_integracion_de_saldos", 40, "no existe en la empresa",
         [](rt::Window& w) { return w.widget()->findChild<QLineEdit*>(QStringLiteral("sle_cuenta")); }},
        {"document query and reversal", "w_consulta_y_reversion_de_documentos", 30, "",
         [](rt::Window& w) { return w.widget()->findChild<QLineEdit*>(QStringLiteral("sle_numero")); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        rt::Window* w = rt::Window::open(QString::fromLatin1(c.clase));
        ASSERT_NE(w, nullptr);
        QLineEdit* caja = c.caja(*w);
        ASSERT_NE(caja, nullptr);
        Answers usuario;
        if (*c.aviso)
            usuario.box(1);
        caja->setText(largo);
        EXPECT_EQ(caja->text(), largo.left(c.ancho));
        User::key(caja, Qt::Key_Return);
        EXPECT_TRUE(usuario.all_used());
        if (*c.aviso) {
            EXPECT_TRUE(usuario.boxes().value(0).text.contains(QString::fromLatin1(c.aviso)))
                << usuario.boxes().value(0).text.toStdString();
        }
        w->close();
    }
}
