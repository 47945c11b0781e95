/*
 * Drives the automated corrections of the support menu through the real frame window and checks
 * what each one does to the database. The fixture plants known problems in two companies and
 * commits them, then adds triggers that make a chosen statement fail on demand. Each step of a
 * test queues the user's answers, chooses a menu entry, and compares the problem counts taken
 * before and after. One test walks a table of cases in order on the same database, so a repair
 * committed by one case is still there for the next. The others cover the correction that needs a
 * key chord, the enabling of entries by company, and a window that lists problems without changing
 * them.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "menus/m_zudevirare_frame.h"
#include "support/consultas.h"
#include "support/quarzext/LibrosConOtraEmpresa.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QTableWidget>

#include <functional>

using rt::testing::Answers;
using rt::testing::User;

namespace {

// Menu path down to the submenu of corrections. It ends in a slash because the caption of an entry
// is appended to it directly.
const QString k_ruta = QStringLiteral("Ayuda/Opciones especiales para el departamento de soporte/Correcciones automatizadas/");

// The problems the corrections repair, counted over the whole database: each key names one,
// its value how many rows (or how much VAT) have it.
using Problemas = QMap<QString, std::int64_t>;

// The support department's corrections on books with planted problems in two companies: a NULL
// quantity in each, periods out of date order in each, a document type and a document on the
// other company's branch, unknown application amounts, NITs with a carriage return, a month of
// a small taxpayer with VAT, and a year left open after the next one started. A trigger of the
// test's own makes the statement named in the session variable FALLAR fail.
class Correcciones : public LibrosConOtraEmpresa {
protected:
    // The order matters here. The problems are planted and committed before the triggers exist,
    // and the frame is opened last, once the company and user globals are set.
    void SetUp() override
    {
        LibrosConOtraEmpresa::SetUp();
        // An ASSERT that fails inside a called function returns from that function alone, so the
        // fatal failure has to be asked for after each call. Without this the setup would go on
        // over half-prepared books.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        plantar();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // The planted problems have to be committed: several cases end in a rollback on this same
        // transaction, which would otherwise take the planting with it and leave later cases
        // nothing to repair.
        ASSERT_EQ(tr().commit(), 0) << tr().sql_err_text().toStdString();
        // The exception comes first because every trigger names it, and each statement is
        // committed before the next so that the next can use it. Most conditions compare old and
        // new values, so an update that leaves the column alone gets through. IS DISTINCT FROM is
        // needed where a value may be NULL, since NULL <> 0 is not true. For the periods, moving
        // correlativo from 3 to 103 passes and moving it from 103 back to 3 fails. The value
        // 'sucursal' is watched on both documents and document types, so it serves both
        // corrections.
        for (const char* ddl : {
                 "CREATE EXCEPTION ex_falla_plantada 'Falla plantada por la prueba'",
                 "CREATE TRIGGER tr_falla_documentos FOR documentos_contables BEFORE UPDATE AS BEGIN "
                 "  IF ((rdb$get_context('USER_SESSION', 'FALLAR') = 'iva' AND new.iva <> old.iva) OR "
                 "      (rdb$get_context('USER_SESSION', 'FALLAR') = 'cxc' AND new.monto_aplicado_cxc IS DISTINCT FROM old.monto_aplicado_cxc) OR "
                 "      (rdb$get_context('USER_SESSION', 'FALLAR') = 'sucursal' AND new.idf_sucursal IS DISTINCT FROM old.idf_sucursal)) "
                 "  THEN EXCEPTION ex_falla_plantada; END",
                 "CREATE TRIGGER tr_falla_detalles FOR detalles_de_documentos BEFORE UPDATE AS BEGIN "
                 "  IF (rdb$get_context('USER_SESSION', 'FALLAR') = 'cantidad') THEN EXCEPTION ex_falla_plantada; END",
                 // Only the placing by date fails: the move out of the way before it went through.
                 "CREATE TRIGGER tr_falla_periodos FOR periodos_mensuales BEFORE UPDATE AS BEGIN "
                 "  IF ((rdb$get_context('USER_SESSION', 'FALLAR') = 'correlativo' AND new.correlativo < 100 "
                 "       AND old.correlativo > 100) OR "
                 "      (rdb$get_context('USER_SESSION', 'FALLAR') = 'abierto' AND new.periodo_abierto <> old.periodo_abierto)) "
                 "  THEN EXCEPTION ex_falla_plantada; END",
                 "CREATE TRIGGER tr_falla_tipos FOR tipos_de_documento BEFORE UPDATE AS BEGIN "
                 "  IF (rdb$get_context('USER_SESSION', 'FALLAR') = 'sucursal') THEN EXCEPTION ex_falla_plantada; END",
                 // The customers' NITs are the second statement: the companies' went through.
                 "CREATE TRIGGER tr_falla_clientes FOR clientes_y_proveedores BEFORE UPDATE AS BEGIN "
                 "  IF (rdb$get_context('USER_SESSION', 'FALLAR') = 'nit') THEN EXCEPTION ex_falla_plantada; END",
             }) {
            ASSERT_EQ(tr().execute_immediate(QString::fromUtf8(ddl)), 0) << tr().sql_err_text().toStdString();
            ASSERT_EQ(tr().commit(), 0);
        }
        qz::gs_empresa = demo;
        qz::gs_usuario = QStringLiteral("admin");
        marco_ = w_marco_para_reportes::abrir();
        ASSERT_TRUE(marco_.get());
    }
    void TearDown() override { w_marco_para_reportes::cerrar(marco_); }

    void plantar()
    {
        // Clears whatever NULL quantities and application amounts the books already hold, so that
        // the counts taken later come from the rows planted below and from nothing else.
        ASSERT_EQ(ejecutar("UPDATE detalles_de_documentos SET cantidad = 1 WHERE cantidad IS NULL"), 0);
        ASSERT_EQ(ejecutar("UPDATE documentos_contables SET monto_aplicado_cxp = 0, monto_aplicado_cxc = 0"), 0);
        for (const QString& e : {demo, otra}) {
            ASSERT_EQ(ejecutar("UPDATE detalles_de_documentos SET cantidad = NULL WHERE id_detalle_de_documento = "
                               "(SELECT MIN(id_detalle_de_documento) FROM detalles_de_documentos WHERE idf_empresa = ?)",
                               {e}),
                      0);
            // March and August of the company's first year trade places, through a free slot.
            const QString ano = texto("SELECT FIRST 1 id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? ORDER BY ano",
                                      {e});
            // The detour through 103 keeps the two rows apart. If 3 were changed straight to 8,
            // both rows would hold 8 and the next update could not tell them from each other.
            // After the three updates the row that had 3 has 8 and the row that had 8 has 3, while
            // their dates in mes have not moved.
            ASSERT_EQ(ejecutar("UPDATE periodos_mensuales SET correlativo = 103 WHERE idf_periodo_anual = ? AND correlativo = 3",
                               {ano}),
                      0);
            ASSERT_EQ(ejecutar("UPDATE periodos_mensuales SET correlativo = 3 WHERE idf_periodo_anual = ? AND correlativo = 8",
                               {ano}),
                      0);
            ASSERT_EQ(ejecutar("UPDATE periodos_mensuales SET correlativo = 8 WHERE idf_periodo_anual = ? AND correlativo = 103",
                               {ano}),
                      0);
        }
        // A branch of the second company, used below on a document type and on a document of the
        // demo company. The foreign key still points at an existing branch; what is wrong is that
        // its company differs from the row's own.
        const QString sucursal_otra =
            texto("SELECT FIRST 1 id_sucursal FROM sucursales WHERE idf_empresa = ? ORDER BY id_sucursal", {otra});
        ASSERT_EQ(ejecutar("UPDATE tipos_de_documento SET idf_sucursal = ? WHERE id_tipo_de_documento = "
                           "(SELECT MIN(id_tipo_de_documento) FROM tipos_de_documento WHERE idf_empresa = ?)",
                           {sucursal_otra, demo}),
                  0);
        ASSERT_EQ(ejecutar("UPDATE documentos_contables SET idf_sucursal = ? WHERE id_documento_contable = "
                           "(SELECT MIN(id_documento_contable) FROM documentos_contables WHERE idf_empresa = ?)",
                           {sucursal_otra, demo}),
                  0);
        // Thins the NULLs out by the document's sequence: 3, 6 and 9 lose monto_aplicado_cxp here,
        // and 1, 4 and 7 of the other company lose monto_aplicado_cxc below. Each column has its
        // NULLs in a different company, so a correction that handled one column or one company
        // would leave some behind.
        ASSERT_EQ(ejecutar("UPDATE documentos_contables SET monto_aplicado_cxp = NULL WHERE idf_empresa = ? "
                           "AND MOD(secuencia_mes_fiscal, 3) = 0",
                           {demo}),
                  0);
        ASSERT_EQ(ejecutar("UPDATE documentos_contables SET monto_aplicado_cxc = NULL WHERE idf_empresa = ? "
                           "AND MOD(secuencia_mes_fiscal, 3) = 1",
                           {otra}),
                  0);
        // The carriage return goes into both tables that hold a NIT, a company here and a customer
        // in the next statement, because the correction has to reach both.
        ASSERT_EQ(ejecutar("UPDATE empresas SET nit = nit || ASCII_CHAR(13) WHERE id_empresa = ?", {otra}), 0);
        ASSERT_EQ(ejecutar("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre) "
                           "VALUES ('CP-CR', ?, '1234567' || ASCII_CHAR(13), 'Cliente con CR')",
                           {demo}),
                  0);
        // The demo company keeps its books as a small taxpayer; the other company's VAT is its own.
        ASSERT_EQ(ejecutar("UPDATE empresas SET regimen_iva = 'PEQUENO' WHERE id_empresa = ?", {demo}), 0);
        // Picks the month with the most documents that carry VAT in the books 'C' and 'V', so that
        // putting the month to zero has something to change. The id is kept because the month
        // chooser is answered with it and the VAT counts are split by it.
        mes_ = texto("SELECT FIRST 1 d.idf_periodo_mensual FROM documentos_contables d "
                     "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                     "WHERE d.idf_empresa = ? AND t.libro IN ('C', 'V') AND d.iva <> 0 GROUP BY d.idf_periodo_mensual "
                     "ORDER BY COUNT(*) DESC",
                     {demo});
        // The next year started, its first month open, while the demo year's months stay open.
        const QString ano = texto("SELECT FIRST 1 id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? ORDER BY ano DESC",
                                  {demo});
        // Built from the company's latest year, so ano + 1 cannot collide with a year it already
        // has. Once this row exists, the months of the earlier years that are still open count as
        // the new-year problem.
        ASSERT_EQ(ejecutar("INSERT INTO periodos_anuales (id_periodo_anual, idf_empresa, ano, ano_fiscal_legal, nombre, "
                           "nombre_corto) SELECT 'PA-NUEVO', idf_empresa, ano + 1, ano + 1, 'Año fiscal ' || (ano + 1), ano + 1 "
                           "FROM periodos_anuales WHERE id_periodo_anual = ?",
                           {ano}),
                  0);
        // Copies the twelve or more periods of the latest year as they stand, with mes moved one
        // year on and just correlativo 1 open. Since correlativo and mes are copied together, a
        // source year whose periods traded places above passes the wrong order on to the new year,
        // and those rows count in orden_demo too.
        ASSERT_EQ(ejecutar("INSERT INTO periodos_mensuales (id_periodo_mensual, idf_periodo_anual, idf_empresa, correlativo, "
                           "secuencia, nombre_corto, nombre, mes, periodo_abierto) SELECT 'PM-NUEVO-' || correlativo, 'PA-NUEVO', "
                           "idf_empresa, correlativo, secuencia + 100, nombre_corto, nombre, DATEADD(1 YEAR TO mes), "
                           "IIF(correlativo = 1, 'S', 'N') FROM periodos_mensuales WHERE idf_periodo_anual = ?",
                           {ano}),
                  0);
    }

    // Folds the result into 0 or -1, so callers can assert on 0. An update that matches no row
    // also comes back as 0 unless the database reports an error; that the planting really found
    // its rows is checked at the start of the case-table test.
    int ejecutar(const char* sql, const rt::Args& args = {})
    {
        const int rc = tr().execute(QString::fromUtf8(sql), args);
        EXPECT_NE(rc, -1) << sql << ": " << tr().sql_err_text().toStdString();
        return rc == -1 ? -1 : 0;
    }
    // Declaring this name hides the base class's texto, hence the qualified call. It lets the
    // tests pass plain literals.
    QString texto(const char* sql, const rt::Args& args = {}) { return LibrosConOtraEmpresa::texto(QString::fromUtf8(sql), args); }

    // Takes the snapshot that the tests compare. The keys that end in demo and otra are counted
    // apart, so a correction meant for the open company can be told from one that reaches every
    // company.
    Problemas problemas()
    {
        // A period's right place is its rank by date within its year: how many periods of that
        // year have the same mes or an earlier one. For the eighth period by date the subquery
        // gives 8, so a correlativo of 3 counts as out of order.
        const QString fuera_de_orden = QStringLiteral(
            "SELECT COUNT(*) FROM periodos_mensuales p WHERE p.idf_empresa = ? AND p.correlativo <> "
            "(SELECT COUNT(*) FROM periodos_mensuales o WHERE o.idf_periodo_anual = p.idf_periodo_anual AND o.mes <= p.mes)");
        // Not every entry is a problem to repair. iva_de_otros_meses is never expected to reach 0;
        // it is there to show that clearing the chosen month leaves the VAT of the company's other
        // months alone.
        return {
            {"cantidad_demo", contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE cantidad IS NULL "
                                                    "AND idf_empresa = ?"),
                                     {demo})},
            {"cantidad_otra", contar(QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos WHERE cantidad IS NULL "
                                                    "AND idf_empresa = ?"),
                                     {otra})},
            {"orden_demo", contar(fuera_de_orden, {demo})},
            {"orden_otra", contar(fuera_de_orden, {otra})},
            {"tipo_ajeno", contar(QStringLiteral("SELECT COUNT(*) FROM tipos_de_documento t JOIN sucursales s "
                                                 "ON s.id_sucursal = t.idf_sucursal WHERE s.idf_empresa <> t.idf_empresa"))},
            {"documento_ajeno", contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN sucursales s "
                                                      "ON s.id_sucursal = d.idf_sucursal WHERE s.idf_empresa <> d.idf_empresa"))},
            {"aplicaciones", contar(QStringLiteral("SELECT COUNT(*) FROM documentos_contables "
                                                   "WHERE monto_aplicado_cxp IS NULL OR monto_aplicado_cxc IS NULL"))},
            {"nits", contar(QStringLiteral("SELECT (SELECT COUNT(*) FROM empresas WHERE POSITION(ASCII_CHAR(13) IN nit) > 0) + "
                                           "(SELECT COUNT(*) FROM clientes_y_proveedores WHERE POSITION(ASCII_CHAR(13) IN nit) > 0) "
                                           "FROM rdb$database"))},
            {"iva_del_mes", contar(QStringLiteral("SELECT COALESCE(SUM(d.iva), 0) FROM documentos_contables d "
                                                  "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                  "WHERE d.idf_periodo_mensual = ? AND t.libro IN ('C', 'V')"),
                                   {mes_})},
            {"iva_de_otros_meses", contar(QStringLiteral("SELECT COALESCE(SUM(iva), 0) FROM documentos_contables "
                                                         "WHERE idf_empresa = ? AND idf_periodo_mensual <> ?"),
                                          {demo, mes_})},
            {"ano_viejo_abierto",
             contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales p JOIN periodos_anuales a "
                                   "ON a.id_periodo_anual = p.idf_periodo_anual WHERE p.idf_empresa = ? AND p.periodo_abierto = 'S' "
                                   "AND a.ano < (SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?)"),
                    {demo, demo})},
        };
    }

    // The caller must have its Answers object alive and filled before this runs, because the boxes
    // open during the choice. Posted events are processed before returning, so work the entry
    // leaves for later is done by the time the caller looks at the result.
    void elegir(const QString& caption)
    {
        EXPECT_TRUE(User::choose(*marco_.get(), k_ruta + caption)) << caption.toStdString();
        rt::Application::process_posted();
    }
    // The planted trigger that fails the statements of `cual` ("": none).
    void fallar(const QString& cual)
    {
        // An empty name is sent as NULL, which removes the variable; the triggers' comparisons are
        // then not true and every update passes. USER_SESSION variables belong to the connection,
        // not to the transaction, so a rollback does not clear them and each case has to set its
        // own value.
        rt::Value hecho;
        ASSERT_EQ(tr().select_into(QStringLiteral("SELECT rdb$set_context('USER_SESSION', 'FALLAR', ?) FROM rdb$database"),
                                   {cual.isEmpty() ? rt::Value() : rt::Value(cual)}, {hecho}),
                  0)
            << tr().sql_err_text().toStdString();
    }
    // Gives null when the frame's menu is of another class, so callers check it before use.
    m_zudevirare_frame* menu() const { return dynamic_cast<m_zudevirare_frame*>(marco_.get()->menu()); }

    QString mes_;
    rt::WeakRef<rt::Window> marco_;
};

// Captions of the entries, appended to k_ruta. They have to match the menu letter for letter,
// accents included, or the choice finds nothing.
const QString k_iva = QStringLiteral("Corrección del IVA e ISR de pequeños contribuyentes (Puesta a cero)");
const QString k_cantidades = QStringLiteral("Corrección de valores NULL en la cantidad de detalles contables");
const QString k_periodos = QStringLiteral("Corrección del orden de periodos solo de la empresa actual");
const QString k_periodos_todas = QStringLiteral("Corrección del orden de periodos de TODAS las empresas");
const QString k_aplicaciones = QStringLiteral("Corrección de valores de aplicaciones NULL");
const QString k_tipos = QStringLiteral("Corrección automática de Tipos de Documentos con sucursales de otra empresa");
const QString k_documentos = QStringLiteral("Corrección automática de Documentos Contables con sucursales de otra empresa");
const QString k_nuevo_ano = QStringLiteral("Corrección automática de problema del nuevo año");
const QString k_nits = QStringLiteral("Corrección automática de NITs con CR (Carriage Return)");

// Texts looked for inside the boxes. They are compared with contains, so a box may say more around
// them.
const QString k_sin_empresa = QStringLiteral("Debe tener una empresa abierta para esta corrección.");
const QString k_solo_admin = QStringLiteral("Solo el usuario admin puede corregir datos de todas las empresas.");
const QString k_falla = QStringLiteral("Falla plantada por la prueba");

// One scripted step: a box with its title (and a text it must hold, when given) answered with a
// button, or the month chooser answered with the planted month ("mes") or nothing ("").
struct Paso {
    // For a message box this is its title. For the month chooser it is the name of the window, and
    // the test loop uses that name to decide which kind of answer to queue.
    QString titulo;
    // Counted from 1: in a Yes, No, Cancel box 1 is yes, 2 is no and 3 is cancel. The month
    // chooser does not use it.
    int boton = 1;
    QString texto{};
};

struct Caso {
    // More than a label for the trace: the test looks for "AlFinal" and "Revertir" in it to know
    // which cases ran their statements and then undid them. Renaming such a case changes what is
    // expected of its transaction.
    const char* nombre;
    QString opcion;
    QList<Paso> pasos;
    // The problems left at 0 afterwards; every other count is as it was.
    QStringList reparados{};
    // Value given to the session variable FALLAR for this case; empty means that no statement is
    // made to fail.
    QString fallar{};
    QString usuario = QStringLiteral("admin");
    bool sin_empresa = false;
};

// Steps shared by several cases. They must stay above k_casos, as must the texts: objects of one
// file are initialized in the order they are written, and the table copies these.
const Paso si_delicado{QStringLiteral("Delicado"), 1};
const Paso alerta_si{QStringLiteral("Alerta"), 1};
// Here the question is whether to undo, so 2 is the answer that keeps the changes, as
// PeriodosGuardar shows, and 1 is the one that reverts them, as in PeriodosRevertir.
const Paso revertir_no{QStringLiteral("Alerta del sistema"), 2};
const Paso confirme_si{QStringLiteral("Confirme"), 1};
// The text is just a marker. The planted month's id is not known until the fixture has run, long
// after this constant is built, so the loop puts mes_ in its place.
const Paso mes{QStringLiteral("w_seleccion_de_periodo"), 0, QStringLiteral("mes")};
const Paso error_falla{QStringLiteral("Error"), 1, k_falla};

// The order inside each correction matters, since nothing is planted again between cases. The ones
// that decline, fail or are refused come before the one that repairs. Were IvaSi to run before
// IvaFalla, the VAT would already be 0, the update would change nothing, and the trigger would
// have no reason to fail it.
const Caso k_casos[] = {
    // The small-taxpayer month.
    {"IvaNo", k_iva, {{QStringLiteral("Delicado"), 2}}},
    {"IvaSinMes", k_iva, {si_delicado, {QStringLiteral("w_seleccion_de_periodo"), 0, QString()}}},
    {"IvaFalla", k_iva, {si_delicado, mes, error_falla}, {}, QStringLiteral("iva")},
    {"IvaSinEmpresa", k_iva, {{QStringLiteral("Alerta"), 1, k_sin_empresa}}, {}, {}, QStringLiteral("admin"), true},
    {"IvaSi", k_iva, {si_delicado, mes, {QStringLiteral("Éxito"), 1}}, {"iva_del_mes"}},
    // NULL quantities, of every company.
    {"CantidadesNo", k_cantidades, {{QStringLiteral("Delicado"), 2}}},
    {"CantidadesFalla", k_cantidades, {si_delicado, error_falla}, {}, QStringLiteral("cantidad")},
    {"CantidadesNoAdmin", k_cantidades, {{QStringLiteral("Alerta"), 1, k_solo_admin}}, {}, {}, QStringLiteral("contador")},
    {"CantidadesSi", k_cantidades, {si_delicado, {QStringLiteral("Proceso terminado"), 1}}, {"cantidad_demo", "cantidad_otra"}},
    // The order of the open company's periods: reverted, cancelled, declined, failed, kept.
    {"PeriodosRevertir", k_periodos,
     {alerta_si, {QStringLiteral("Alerta del sistema"), 1}, {QStringLiteral("Confirmación del sistema"), 1, "NO SE HIZO NINGÚN CAMBIO"}}},
    {"PeriodosCancelar", k_periodos, {{QStringLiteral("Alerta"), 3}}},
    {"PeriodosNo", k_periodos, {{QStringLiteral("Alerta"), 2}}},
    {"PeriodosFalla", k_periodos, {alerta_si, error_falla}, {}, QStringLiteral("correlativo")},
    {"PeriodosGuardar", k_periodos, {alerta_si, revertir_no, {QStringLiteral("Confirmación del sistema"), 1, "Los cambios fueron hechos"}},
     {"orden_demo"}},
    // NULL applications: both statements, then the second question.
    {"AplicacionesNoAlFinal", k_aplicaciones, {confirme_si, {QStringLiteral("Confirme"), 2}}},
    {"AplicacionesCancelarAlFinal", k_aplicaciones, {confirme_si, {QStringLiteral("Confirme"), 3}}},
    {"AplicacionesCancelar", k_aplicaciones, {{QStringLiteral("Confirme"), 3}}},
    {"AplicacionesFalla", k_aplicaciones, {confirme_si, error_falla}, {}, QStringLiteral("cxc")},
    {"AplicacionesNoAdmin", k_aplicaciones, {{QStringLiteral("Alerta"), 1, k_solo_admin}}, {}, {}, QStringLiteral("contador")},
    {"AplicacionesSi", k_aplicaciones, {confirme_si, confirme_si}, {"aplicaciones"}},
    // Branches of another company.
    {"TiposNo", k_tipos, {{QStringLiteral("Confirme"), 2}}},
    {"TiposFalla", k_tipos,
     {confirme_si, {QStringLiteral("Error"), 1, QStringLiteral("No he conseguido efectuar la actualización\n")}}, {},
     QStringLiteral("sucursal")},
    {"TiposSinEmpresa", k_tipos, {{QStringLiteral("Alerta"), 1, k_sin_empresa}}, {}, {}, QStringLiteral("admin"), true},
    {"DocumentosFalla", k_documentos, {confirme_si, error_falla}, {}, QStringLiteral("sucursal")},
    {"DocumentosNoAdmin", k_documentos, {{QStringLiteral("Alerta"), 1, k_solo_admin}}, {}, {}, QStringLiteral("contador")},
    {"TiposSi", k_tipos, {confirme_si, {QStringLiteral("Mensaje del sistema"), 1, "Actualización de tabla 'DOCUMENTOS' efectuada"}},
     {"tipo_ajeno"}},
    {"DocumentosSi", k_documentos,
     {confirme_si, {QStringLiteral("Mensaje del sistema"), 1, "Actualización de tabla 'Documentos Contables' efectuada"}},
     {"documento_ajeno"}},
    // The new year: silent when it succeeds.
    {"NuevoAnoNo", k_nuevo_ano, {{QStringLiteral("Confirme"), 2}}},
    {"NuevoAnoFalla", k_nuevo_ano, {confirme_si, error_falla}, {}, QStringLiteral("abierto")},
    {"NuevoAnoSinEmpresa", k_nuevo_ano, {{QStringLiteral("Alerta"), 1, k_sin_empresa}}, {}, {}, QStringLiteral("admin"), true},
    {"NuevoAnoSi", k_nuevo_ano, {confirme_si}, {"ano_viejo_abierto"}},
    // Carriage returns in NITs.
    {"NitsNo", k_nits, {{QStringLiteral("Alerta"), 2}}},
    {"NitsFalla", k_nits, {alerta_si, error_falla}, {}, QStringLiteral("nit")},
    {"NitsNoAdmin", k_nits, {{QStringLiteral("Alerta"), 1, k_solo_admin}}, {}, {}, QStringLiteral("contador")},
    {"NitsSi", k_nits, {alerta_si}, {"nits"}},
};

} // namespace

// Each case is judged on three things: the boxes and windows shown, the problem counts afterwards,
// and what became of a write that was pending when the correction started.
TEST_F(Correcciones, EachCorrectionRepairsOnlyAfterItsAnswersAndLeavesNothingWhenItFails)
{
    const Problemas plantados = problemas();
    // A count that is already 0 would make its repair pass without the correction doing anything,
    // so the test stops here if the planting missed.
    for (const auto& [clave, cuantos] : plantados.asKeyValueRange())
        ASSERT_GT(cuantos, 0) << "no se plantó " << clave.toStdString();
    // What a correction that ran nothing must leave: work of the user's, pending in the program's
    // transaction, neither committed nor rolled back.
    const QString pendiente = QStringLiteral("UPDATE empresas SET direccion = 'pendiente' WHERE id_empresa = ?");
    // A second connection sees committed data alone, while the program's own transaction also sees
    // its pending writes. Reading the same row from both sides tells a commit, a rollback and an
    // open transaction apart.
    std::unique_ptr<rt::Transaction> otra_conexion = conexion.database().connect();
    ASSERT_TRUE(otra_conexion);

    for (const Caso& c : k_casos) {
        SCOPED_TRACE(c.nombre);
        // Read again in every case, because earlier cases may have repaired some of the problems
        // for good.
        const Problemas antes = problemas();
        // The marker goes on a column that no correction here is about and in a table that has no
        // planted trigger, so neither a repair nor a forced failure touches it directly.
        ASSERT_EQ(tr().execute(pendiente, {otra}), 0);
        fallar(c.fallar);
        qz::gs_usuario = c.usuario;
        qz::gs_empresa = c.sin_empresa ? QString() : demo;
        const bool nada = c.reparados.isEmpty();
        {
            Answers usuario;
            // The answers are queued in the order in which the program will ask. An empty string
            // stands for leaving the month chooser without a month.
            for (const Paso& p : c.pasos) {
                if (p.titulo == u"w_seleccion_de_periodo")
                    usuario.respond(p.titulo, p.texto.isEmpty() ? QString() : mes_);
                else
                    usuario.box(p.boton);
            }
            elegir(c.opcion);
            const QList<Answers::Shown> vistos = usuario.shown();
            // A fatal check, because the loop below indexes the steps by what was shown. It also
            // catches a question too many or one left out.
            ASSERT_EQ(vistos.size(), c.pasos.size());
            for (qsizetype i = 0; i < vistos.size(); ++i) {
                EXPECT_EQ(vistos[i].title, c.pasos[i].titulo) << i;
                // The chooser must have been opened for the open company, so its parameter is the
                // company's id; the text of the step is a marker here and is not compared.
                if (vistos[i].kind == Answers::Shown::Kind::ResponseWindow) {
                    EXPECT_EQ(vistos[i].parm.string_or(), demo);
                } else if (!c.pasos[i].texto.isEmpty()) {
                    EXPECT_TRUE(vistos[i].text.contains(c.pasos[i].texto)) << vistos[i].text.toStdString();
                }
            }
        }
        qz::gs_empresa = demo;
        // The whole map is compared, not just the repaired keys. In CantidadesSi, cantidad_demo
        // and cantidad_otra go to 0 and the other nine counts must be exactly what they were,
        // which shows up any side effect.
        Problemas esperados = antes;
        for (const QString& r : c.reparados)
            esperados[r] = 0;
        EXPECT_EQ(problemas(), esperados);
        // Three outcomes are possible with the next read: pending here but not there means the
        // transaction was left alone, seen in both means it was committed, and seen in neither
        // means it was rolled back.
        const bool sigue_pendiente = texto("SELECT direccion FROM empresas WHERE id_empresa = ?", {otra}) == u"pendiente";
        const bool confirmado =
            texto_de(*otra_conexion, QStringLiteral("SELECT direccion FROM empresas WHERE id_empresa = ?"), {otra}) == u"pendiente";
        // Ends the reading transaction of the second connection, so that the next case reads in a
        // new one and cannot be shown an older state of the row.
        ASSERT_EQ(otra_conexion->commit(), 0);
        // Picks the cases in which no statement ran: declined, cancelled at the first question,
        // refused for the user or for want of a company. The user's pending write must then still
        // be pending. Cases with a forced failure, and those undone at the last question, did run
        // statements and go to the other branch.
        if (nada && c.fallar.isEmpty() && !QString::fromLatin1(c.nombre).contains(u"AlFinal") &&
            !QString::fromLatin1(c.nombre).contains(u"Revertir")) {
            EXPECT_TRUE(sigue_pendiente) << "un ROLLBACK sin nada que deshacer";
            EXPECT_FALSE(confirmado) << "un COMMIT sin nada que asegurar";
        } else {
            // Equal values mean that the transaction was ended one way or the other. The next
            // check says which: committed when something was repaired, rolled back otherwise, and
            // the user's pending write shares that fate.
            EXPECT_EQ(sigue_pendiente, confirmado) << "la transacción quedó abierta";
            EXPECT_EQ(confirmado, !nada);
        }
        // The next case starts from what this one committed.
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE empresas SET direccion = NULL WHERE id_empresa = ?"), {otra}), 0);
        // Also closes the transaction that the cases without statements left open, with the marker
        // already cleared so that a later case cannot read an old one.
        ASSERT_EQ(tr().commit(), 0);
    }
    fallar({});
}

// Goes through the conditions one at a time, comparing the counts after each refusal: first
// without the chord, then with it as another user, then as admin who cancels, and last as admin
// who accepts.
TEST_F(Correcciones, EveryCompanysPeriodsOnlyWithTheSupportChordAndOnlyForAdmin)
{
    const Problemas antes = problemas();
    {
        Answers usuario;
        usuario.box(QStringLiteral("Opcion solo ejecutable bajo control del departamento de soporte"), 1);
        elegir(k_periodos_todas);
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Alerta"));
    }
    EXPECT_EQ(problemas(), antes);

    // Ctrl+Shift+Q held as the user holds them while the entry is chosen.
    const auto con_acorde = [this](const std::function<void()>& accion) {
        // The three presses go to the frame's widget and the releases to the application object.
        // The action runs between them, including the posted events that elegir processes, so the
        // keys count as held for all of it. Releasing them afterwards keeps the chord from
        // carrying over into the next step.
        const int teclas[] = {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Q};
        for (int t : teclas) {
            QKeyEvent abajo(QEvent::KeyPress, t, Qt::ControlModifier | Qt::ShiftModifier);
            QApplication::sendEvent(marco_.get()->widget(), &abajo);
        }
        accion();
        for (int t : teclas) {
            QKeyEvent arriba(QEvent::KeyRelease, t, Qt::NoModifier);
            QApplication::sendEvent(QApplication::instance(), &arriba);
        }
    };
    qz::gs_usuario = QStringLiteral("contador");
    {
        Answers usuario;
        usuario.box(k_solo_admin, 1);
        con_acorde([&] { elegir(k_periodos_todas); });
    }
    EXPECT_EQ(problemas(), antes);

    qz::gs_usuario = QStringLiteral("admin");
    {
        Answers usuario;
        // Cancel is answered first so that the question itself can be looked at: it must offer
        // yes, no and cancel, with the third as default, so that pressing Enter without reading
        // changes nothing.
        usuario.box(3);
        con_acorde([&] { elegir(k_periodos_todas); });
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Alerta"));
        EXPECT_EQ(usuario.boxes()[0].buttons, rt::Buttons::YesNoCancel);
        EXPECT_EQ(usuario.boxes()[0].default_button, 3);
    }
    EXPECT_EQ(problemas(), antes);
    {
        Answers usuario;
        // Yes to the correction, no to reverting it, then the notice that the changes were made:
        // the same path as PeriodosGuardar, but this time the periods of both companies must come
        // out in order.
        usuario.box(1).box(2).box(QStringLiteral("Los cambios fueron hechos"), 1);
        con_acorde([&] { elegir(k_periodos_todas); });
    }
    Problemas despues = antes;
    despues[QStringLiteral("orden_demo")] = 0;
    despues[QStringLiteral("orden_otra")] = 0;
    EXPECT_EQ(problemas(), despues);
    // Every period in its year's date order, none left at the offset.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE correlativo NOT BETWEEN 1 AND 13")), 0);
}

// Two separate matters: which entries are switched off while no company is open, and that the
// window for inherited account problems shows them without touching the data.
TEST_F(Correcciones, EntriesOfTheOpenCompanyNeedOneAndTheLegacyWindowOnlyLists)
{
    m_zudevirare_frame* m = menu();
    ASSERT_NE(m, nullptr);
    const rt::MenuItem* correcciones = m->find(QStringLiteral("m_correccionesautomatizadas"));
    ASSERT_NE(correcciones, nullptr);
    ASSERT_EQ(correcciones->items().size(), 14);
    // With no company open exactly two of the fourteen entries are disabled. The others stay
    // enabled, and those that need a company refuse with a message when chosen, as the SinEmpresa
    // cases show.
    QStringList apagadas;
    m->of_habilitar_por_empresa(m, false);
    for (const rt::MenuItem* i : correcciones->items())
        if (!i->enabled())
            apagadas << i->name();
    EXPECT_EQ(apagadas, (QStringList{"m_correccióndevaloresnullenlacantidaddedetallescontables", "m_correccióndelordendeperiodos"}));
    {
        Answers usuario;
        // A disabled entry cannot be chosen, so the call returns false. No answer is queued
        // because no box is expected.
        EXPECT_FALSE(User::choose(*marco_.get(), k_ruta + k_cantidades));
    }
    // Switching back must enable all the entries, and the rest of the test needs the frame in that
    // state.
    m->of_habilitar_por_empresa(m, true);
    for (const rt::MenuItem* i : correcciones->items())
        EXPECT_TRUE(i->enabled()) << i->name().toStdString();

    // A line on the other company's account: listed, and nothing is changed.
    ASSERT_EQ(ejecutar("UPDATE detalles_de_documentos SET idf_cuenta_contable = (SELECT FIRST 1 id_cuenta_contable "
                       "FROM cuentas_contables WHERE idf_empresa = ? AND totalizadora = 'N') WHERE id_detalle_de_documento = "
                       "(SELECT MIN(id_detalle_de_documento) FROM detalles_de_documentos WHERE idf_empresa = ?)",
                       {otra, demo}),
              0);
    // The other company's own problem is not the open company's to see.
    ASSERT_EQ(ejecutar("UPDATE detalles_de_documentos SET idf_cuenta_contable = (SELECT FIRST 1 id_cuenta_contable "
                       "FROM cuentas_contables WHERE idf_empresa = ? AND totalizadora = 'N') WHERE id_detalle_de_documento = "
                       "(SELECT MIN(id_detalle_de_documento) FROM detalles_de_documentos WHERE idf_empresa = ?)",
                       {demo, otra}),
              0);
    ASSERT_EQ(tr().commit(), 0);
    // Taken after the two lines were planted and committed, so the comparison at the end covers
    // just what opening and closing the window does.
    const Problemas antes = problemas();
    const QString heredados = QStringLiteral("Corrección de problemas de cuentas heredados de Quarzelo Contador 1");
    {
        // Without the support right on the open company the window says so and does not stay.
        qz::gs_usuario = QStringLiteral("contador");
        Answers usuario;
        usuario.box(1);
        elegir(heredados);
        // One box and no window left open. The search by name has to come back empty, otherwise
        // the later search could find this first window instead of the one admin opens.
        ASSERT_EQ(usuario.boxes().size(), 1);
        EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Alerta"));
        EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_problemas_de_cuentas_heredados")), nullptr);
        qz::gs_usuario = QStringLiteral("admin");
    }
    {
        Answers usuario;
        elegir(heredados);
        EXPECT_TRUE(usuario.boxes().isEmpty());
    }
    rt::Window* ventana = rt::Window::find_open(QStringLiteral("w_problemas_de_cuentas_heredados"));
    ASSERT_NE(ventana, nullptr);
    auto* lista = ventana->widget()->findChild<QTableWidget*>(QStringLiteral("dw_lineas"));
    ASSERT_NE(lista, nullptr);
    // Two lines were planted, one in each company, and a single row is listed: the one whose line
    // belongs to the open company.
    ASSERT_EQ(lista->rowCount(), 1);
    // Column 5 shows the company that owns the account, not the one that owns the line, so the
    // user can see where the account came from.
    EXPECT_EQ(lista->item(0, 5)->text(), QStringLiteral("Agrícola Otra, S.A."));
    // With no edit triggers the user cannot start editing a cell, which goes with the notice below
    // and with the unchanged counts after closing.
    EXPECT_EQ(lista->editTriggers(), QAbstractItemView::NoEditTriggers);
    auto* aviso = ventana->widget()->findChild<QLabel*>(QStringLiteral("st_aviso"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("no se aplica"))) << aviso->text().toStdString();
    ventana->close();
    EXPECT_EQ(problemas(), antes);
}
