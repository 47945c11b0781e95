/*
 * Drives the parameter form as a user would: fields are typed into, a button is clicked, and the
 * values are read back from the parameter object the form returns. One test sends awkward texts on
 * to a report's retrieval and compares table and row counts before and after; the other checks
 * which companies each user may enter. Every case creates its own Answers and parameter object
 * before opening the form, while the database and the qz globals are shared between cases.
 */
#include "FormularioDeParametros.h"

#include "app/globals.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "reportparams/u_dw_parametros_de_reportes.h"
#include "reportparams/wp_basica.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "testing/Answers.h"
#include "testing/User.h"

using rt::testing::Answers;
using rt::testing::User;

namespace {

// This order is also the order of the parameters and, after the company, of the report's
// arguments. The pairing is by position, since the argument for documento_contable is called just
// documento.
const QStringList k_columnas_de_texto = {"titulo", "nit", "documento_contable", "archivo", "cxx"};

// A report that takes what the user typed as its retrieval arguments.
std::unique_ptr<rt::DataStore> reporte_de_prueba()
{
    // Each argument is compared with a description, so a typed text that reaches the query as a
    // plain value simply matches no document.
    static const QByteArray json = R"json({
      "name": "d_prueba_textos_hostiles",
      "table": {
        "select": "SELECT id_documento_contable FROM documentos_contables WHERE idf_empresa = :empresa AND (descripcion = :titulo OR descripcion = :nit OR descripcion = :documento OR descripcion = :archivo OR descripcion = :cxx)",
        "arguments": [ { "name": "empresa", "type": "string" }, { "name": "titulo", "type": "string" }, { "name": "nit", "type": "string" },
                       { "name": "documento", "type": "string" }, { "name": "archivo", "type": "string" }, { "name": "cxx", "type": "string" } ]
      },
      "columns": [ { "name": "id_documento_contable", "type": "char(40)" } ]
    })json";
    QString error;
    auto def = rt::DwDefinition::from_json(json, &error);
    EXPECT_TRUE(def) << error.toStdString();
    auto ds = std::make_unique<rt::DataStore>();
    ds->create(def);
    return ds;
}

} // namespace

TEST_F(FormularioDeParametros, HostileTextsAreReadBackUnchangedAndOnlyEverBound)
{
    // Counts user tables and views in the Firebird catalogue; COALESCE includes those whose system
    // flag is null.
    const QString tablas = QStringLiteral("SELECT COUNT(*) FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0");
    const QString documentos = QStringLiteral("SELECT COUNT(*) FROM documentos_contables");
    const std::int64_t tablas_antes = contar(tablas);
    const std::int64_t documentos_antes = contar(documentos);
    // The texts mix quotes, tildes, SQL and property syntax, and tabs; the last one checks that
    // 300 non-ASCII characters come back uncut.
    const struct {
        const char* nombre;
        QString texto;
    } casos[] = {
        {"apóstrofos", QStringLiteral("D'León 'entre' ''")},
        {"comillas y tildes", QStringLiteral("\"doble\" ~' ~~ ~t")},
        {"sentencia", QStringLiteral("'; DROP TABLE x; --")},
        {"propiedad", QStringLiteral("' titulo.protect='1")},
        {"tabuladores", QStringLiteral("a\tb\tc")},
        {"300 caracteres", QString(300, u'ñ')},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Answers usuario;
        n_parametros_de_reportes p;
        for (const QString& columna : k_columnas_de_texto)
            p.of_agregar_parametro(columna, QString(), columna);
        // The lambda works on the open form, and its click on accept is what should close it and
        // hand back p.
        rt::Object* respuesta = abrir(p, usuario, [&](wp_basica& w) {
            for (const QString& columna : k_columnas_de_texto) {
                w.dw_1()->set_column(columna);
                if (c.texto.contains(u'\t'))
                    w.dw_1()->set_text(c.texto); // a tab moves the focus when typed: pasted instead
                else
                    User::retype(*w.dw_1(), c.texto);
            }
            User::click(w.pb_aceptar());
        });
        // The values below are read from p, so stop here unless the form returned that very
        // object.
        ASSERT_EQ(respuesta, &p);
        rt::Args argumentos{qz::gs_empresa};
        // of_get_valor counts from 1 and the column list from 0, hence the i - 1 in the message.
        for (int i = 1; i <= k_columnas_de_texto.size(); ++i) {
            EXPECT_EQ(p.of_get_valor(std::int16_t(i)).to_string(), c.texto) << k_columnas_de_texto[i - 1].toStdString();
            argumentos.append(p.of_get_valor(std::int16_t(i)));
        }
        auto reporte = reporte_de_prueba();
        reporte->set_trans_object(&tr());
        // Zero rows is the expected result; the database error text is added to explain any other.
        EXPECT_EQ(reporte->retrieve(argumentos), 0) << reporte->db_error_text().toStdString();
    }
    // Compared after all the cases, so a table or document added or lost in any of them shows up
    // here.
    EXPECT_EQ(contar(tablas), tablas_antes);
    EXPECT_EQ(contar(documentos), documentos_antes);
}

TEST_F(FormularioDeParametros, AListedCompanyMustExistAndBeTheUsersOwn)
{
    const QString k_rechazo = QStringLiteral("La empresa indicada no existe o no tiene derechos sobre ella.");
    // The extra one is the AJENA row inserted just below.
    const std::int64_t empresas = contar(QStringLiteral("SELECT COUNT(*) FROM empresas")) + 1;
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('AJENA', 'Ajena, S.A.', '3-3')"));
    ejecutar(QStringLiteral("INSERT INTO usuarios (id_usuario, password, nombre) VALUES ('ana', 'x', 'Ana')"));
    // Ana gets a row for the open company only; the refusal of AJENA depends on her having none
    // for it.
    ejecutar(QStringLiteral("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'ana', '9')"), {empresa});
    const struct {
        const char* usuario;
        QString escrita;
        bool admitida;
    } casos[] = {
        {"admin", QStringLiteral("AJENA"), true},         // the administrator opens every company
        {"ana", QString(), true},                         // the open company, as proposed
        {"ana", QStringLiteral("AJENA"), false},          // no rights on it
        {"admin", QStringLiteral("NO EXISTE"), false},
        {"admin", QStringLiteral("' OR 1=1 --"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 «%2»").arg(QLatin1String(c.usuario), c.escrita).toStdString());
        // Set before the form opens, because the cases switch between users.
        qz::gs_usuario = QString::fromLatin1(c.usuario);
        Answers usuario;
        n_parametros_de_reportes p;
        p.of_agregar_parametro(QStringLiteral("empresa"), QString(), QStringLiteral("Empresa"));
        rt::Object* respuesta = abrir(p, usuario, [&](wp_basica& w) {
            // An empty text means the field is left alone, so the company the form proposes is
            // what gets accepted.
            if (!c.escrita.isEmpty()) {
                w.dw_1()->set_column(QStringLiteral("empresa"));
                User::retype(*w.dw_1(), c.escrita);
            }
            User::click(w.pb_aceptar());
            // A refused company must leave the form open with its column current. It is then
            // cancelled, which ends the case with no object returned.
            EXPECT_EQ(w.is_open(), !c.admitida);
            if (w.is_open()) {
                EXPECT_EQ(w.dw_1()->get_column_name(), QStringLiteral("empresa"));
                User::click(w.pb_cancelar());
            }
        }, c.admitida ? 0 : 1);
        EXPECT_EQ(respuesta, c.admitida ? &p : nullptr);
        if (!c.admitida) {
            // Asserted, not just expected, because the next line reads the first box.
            ASSERT_EQ(usuario.boxes().size(), 1);
            EXPECT_EQ(usuario.boxes()[0].text, k_rechazo);
        }
        if (c.admitida) {
            EXPECT_EQ(p.of_get_valor(1).to_string(), c.escrita.isEmpty() ? empresa : c.escrita);
        }
    }
    // Typing an unknown company must not have created it.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM empresas")), empresas);
}
