/*
 * Proves each bookkeeping check by planting its fault in healthy books and counting again. A table
 * of cases pairs a check, brought to one signature by conteo(), with a function that plants the
 * fault through LibrosDePrueba, in the same uncommitted transaction the check reads. The count
 * must go from zero to the expected number in the first company and stay at zero in the second.
 * Further tests cover what makes an account a summary one, level patterns and masks, the cap on
 * large counts, and the calls by name with and without a connection.
 */
#include "LibrosDePrueba.h"

#include "app/globals.h"
#include "checks/f_documentos_con_sucursal_ajena.h"
#include "checks/f_hay_documentos_descuadrados.h"
#include "checks/f_operaciones_con_cuenta_error.h"
#include "checks/f_operaciones_en_cuentas_totalizadoras.h"
#include "checks/f_patron_de_niveles.h"
#include "checks/f_tipos_de_documento_con_cuenta_bancaria_ajena.h"
#include "checks/f_tipos_de_documento_con_sucursal_ajena.h"
#include "checks/f_valor_de_mascara.h"
#include "checks/qz_contar_filas.h"
#include "core/FunctionRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Conteo = std::function<std::optional<std::int64_t>(const QString& empresa)>;

// Brings checks with different optional results under one signature. A bool becomes a number, true
// giving 1, so the unbalanced check fits in the same table as the counts; a null stays null and
// can't pass for a count of 0.
template <class F>
Conteo conteo(F f)
{
    return [f](const QString& e) -> std::optional<std::int64_t> {
        const auto r = f(e);
        if (!r)
            return std::nullopt;
        return std::int64_t(*r);
    };
}

// A leaf account of the second company, for lines and rows of the first to point at.
QString cuenta_de_b(LibrosDePrueba& l)
{
    return l.llave(QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? "
                                  "AND totalizadora = 'N' ORDER BY cuenta"),
                   {l.b});
}

// Runs the update (whose last marker is the line's key) on the first n lines of the demo
// company's documents.
void en_lineas_de_a(LibrosDePrueba& l, int n, const QString& update, const rt::Args& valores)
{
    // The company is taken from the document and not from the line, and the order by key makes the
    // choice of lines repeatable.
    rt::Statement s(l.tr(), QStringLiteral("SELECT l.id_detalle_de_documento FROM detalles_de_documentos l "
                                           "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                           "WHERE d.idf_empresa = ? ORDER BY l.id_detalle_de_documento ROWS ?"));
    ASSERT_EQ(s.open({l.a, std::int32_t(n)}), 0) << l.tr().sql_err_text().toStdString();
    // The keys are all read before the first update, so the cursor never runs over rows that are
    // being changed.
    QStringList ids;
    QString id;
    while (s.fetch({id}) == 0)
        ids << id;
    // With fewer lines than asked the expected count could not be reached. The assertion leaves
    // only this helper; the calling test goes on, already marked as failed.
    ASSERT_EQ(ids.size(), n);
    // The key is appended to a copy of valores, so it fills the last marker and the caller's list
    // serves again for the next line.
    for (const QString& i : ids)
        l.cambiar(update, rt::Args(valores) << i);
}

// The first marker is the new account, given by the caller; the second is filled by
// en_lineas_de_a.
const QString k_cambiar_cuenta =
    QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?");

// One row of the table: the label shown on failure, the check, the function that plants its fault
// in the first company, and the count expected afterwards.
struct Caso {
    const char* falla;
    Conteo contar;
    std::function<void(LibrosDePrueba&)> plantar;
    std::int64_t esperado;
};

} // namespace

TEST(Comprobaciones, CadaConteoVeSoloLaFallaPlantadaEnSuEmpresa)
{
    const QList<Caso> casos = {
        {"tres líneas con una cuenta de otra empresa", conteo([](const QString& e) { return f_operaciones_con_cuenta_error(e); }),
         [](LibrosDePrueba& l) { en_lineas_de_a(l, 3, k_cambiar_cuenta, {cuenta_de_b(l)}); }, 3},
        {"un tipo de documento con una sucursal de otra empresa",
         conteo([](const QString& e) { return f_tipos_de_documento_con_sucursal_ajena(e); }),
         [](LibrosDePrueba& l) {
             // One row is expected to carry the short name VENTA in the first company, hence the
             // count of 1.
             l.cambiar(QStringLiteral("UPDATE tipos_de_documento SET idf_sucursal = (SELECT FIRST 1 id_sucursal FROM sucursales "
                                      "WHERE idf_empresa = ?) WHERE idf_empresa = ? AND nombre_corto = 'VENTA'"),
                       {l.b, l.a});
         },
         1},
        {"dos documentos con una sucursal de otra empresa",
         conteo([](const QString& e) { return f_documentos_con_sucursal_ajena(e); }),
         [](LibrosDePrueba& l) {
             // Read once, because the loop uses the same branch as the new value and as the mark
             // of a document already changed.
             const QString sucursal = l.llave(QStringLiteral("SELECT FIRST 1 id_sucursal FROM sucursales WHERE idf_empresa = ?"), {l.b});
             // The first pass changes the lowest key; the second skips it, since its branch is no
             // longer distinct, and takes the next one. IS DISTINCT FROM also lets in documents
             // without a branch, which a plain <> would drop.
             for (int i = 0; i < 2; ++i)
                 l.cambiar(QStringLiteral("UPDATE documentos_contables SET idf_sucursal = ? WHERE id_documento_contable = "
                                          "(SELECT FIRST 1 id_documento_contable FROM documentos_contables "
                                          "WHERE idf_empresa = ? AND idf_sucursal IS DISTINCT FROM ? ORDER BY id_documento_contable)"),
                           {sucursal, l.a, sucursal});
         },
         2},
        {"un tipo de documento con la cuenta bancaria de otra empresa",
         conteo([](const QString& e) { return f_tipos_de_documento_con_cuenta_bancaria_ajena(e); }),
         [](LibrosDePrueba& l) {
             // The second company must own a bank account: with none, the subquery would give NULL
             // and nothing foreign would be planted.
             l.cambiar(QStringLiteral("UPDATE tipos_de_documento SET idf_cuentabancaria = (SELECT FIRST 1 id_cuentabancaria "
                                      "FROM cuentas_bancarias WHERE idf_empresa = ?) WHERE idf_empresa = ? AND nombre_corto = 'CHEQUE'"),
                       {l.b, l.a});
         },
         1},
        {"un documento descuadrado por un centavo",
         conteo([](const QString& e) { return f_hay_documentos_descuadrados(e); }),
         [](LibrosDePrueba& l) {
             // Only the debit side grows, so a balanced document of 100.00 would stand at 100.01
             // against 100.00. The check answers yes or no, and conteo() turns that yes into the 1
             // expected here.
             l.cambiar(QStringLiteral("UPDATE detalles_de_documentos SET debe = debe + 0.01 WHERE id_detalle_de_documento = "
                                      "(SELECT FIRST 1 id_detalle_de_documento FROM detalles_de_documentos "
                                      "WHERE idf_empresa = ? AND debe > 0 ORDER BY id_detalle_de_documento)"),
                       {l.a});
         },
         1},
        {"dos líneas en una cuenta de nivel 4 (totalizadora por todo)",
         conteo([](const QString& e) { return f_operaciones_en_cuentas_totalizadoras(e); }),
         [](LibrosDePrueba& l) {
             // Both lines go to the same account and the answer is 2, because the check counts
             // lines and not accounts.
             en_lineas_de_a(l, 2, k_cambiar_cuenta,
                            {l.llave(QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? "
                                                    "AND nivel = 4 ORDER BY cuenta"),
                                     {l.a})});
         },
         2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla);
        // New books for each case, so that one planted fault can't add to the count of the next.
        LibrosDePrueba libros;
        // A zero before planting ties the later count to the planted fault alone.
        EXPECT_EQ(c.contar(libros.a), 0) << "los libros de demostración están sanos";
        c.plantar(libros);
        EXPECT_EQ(c.contar(libros.a), c.esperado);
        EXPECT_EQ(c.contar(libros.b), 0) << "la otra empresa no tiene la falla";
    }
}

// Each of the three marks of a summary account counts alone: flagged, with accounts below it,
// or of a level above the mask's last one.
TEST(Comprobaciones, CuentaTotalizadoraPorMarcaPorSubcuentaOPorNivel)
{
    // A way of turning a detail account into a summary one; the only marker of sql is the
    // account's key.
    struct Marca {
        const char* como;
        QString sql;
    };
    // The three statements leave the other two marks untouched. In the second, the account stays
    // at level 5 and unflagged, and only the child inserted below it, at level 6, makes it count.
    const QList<Marca> marcas = {
        {"marcada", QStringLiteral("UPDATE cuentas_contables SET totalizadora = 'S' WHERE id_cuenta_contable = ?")},
        {"con una subcuenta",
         QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, idf_cuenta_padre, "
                        "idf_tipo_de_cuenta) SELECT 'hija', idf_empresa, cuenta || '.1', 'Hija', nivel + 1, id_cuenta_contable, "
                        "idf_tipo_de_cuenta FROM cuentas_contables WHERE id_cuenta_contable = ?")},
        {"de nivel 4 con la máscara de 5", QStringLiteral("UPDATE cuentas_contables SET nivel = 4 WHERE id_cuenta_contable = ?")},
    };
    for (const Marca& m : marcas) {
        SCOPED_TRACE(m.como);
        LibrosDePrueba libros;
        // A level 4 account, so that the one added beneath it lands on level 5, the last of the
        // mask.
        const QString padre = libros.llave(
            QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 4 ORDER BY cuenta"),
            {libros.a});
        libros.cambiar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                                      "idf_cuenta_padre, idf_tipo_de_cuenta) SELECT 'nueva', idf_empresa, cuenta || '.999', "
                                      "'Nueva', 5, id_cuenta_contable, idf_tipo_de_cuenta FROM cuentas_contables "
                                      "WHERE id_cuenta_contable = ?"),
                       {padre});
        // The lines move before the mark is set, so the jump from 0 to 2 comes from the mark and
        // not from the move.
        en_lineas_de_a(libros, 2, k_cambiar_cuenta, {QStringLiteral("nueva")});
        EXPECT_EQ(f_operaciones_en_cuentas_totalizadoras(libros.a), 0) << "una cuenta de detalle recibe partidas";
        libros.cambiar(m.sql, {QStringLiteral("nueva")});
        EXPECT_EQ(f_operaciones_en_cuentas_totalizadoras(libros.a), 2);
    }
}

TEST(Comprobaciones, PatronDeNiveles)
{
    LibrosDePrueba libros;
    // A group between hyphens is a level, its number repeated once per digit: 555 is level 5 with
    // three digits.
    const QString patron = QStringLiteral("1-2-33-44-555"); // #.#.##.##.###
    EXPECT_EQ(f_patron_de_niveles(libros.a, patron), 0);
    EXPECT_EQ(f_patron_de_niveles(libros.a, QString()), 0) << "sin máscara no hay con qué comparar";
    // A pattern that can't be read gives null, kept apart from the 0 of an empty pattern, which
    // has nothing to compare.
    EXPECT_EQ(f_patron_de_niveles(libros.a, QStringLiteral("1-x")), std::nullopt);
    const std::int64_t de_nivel_5 =
        libros.numero(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 5"), {libros.a});
    // With four digits asked of level 5, the three-digit accounts there all fail and the other
    // levels still fit, so the answer equals the plain count of level 5 accounts.
    EXPECT_EQ(f_patron_de_niveles(libros.a, QStringLiteral("1-2-33-44-5555")), de_nivel_5);

    const QString hoja = libros.llave(
        QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 5 ORDER BY cuenta"),
        {libros.a});
    // An ending of 001 becomes 0017, four digits where the pattern wants three.
    libros.cambiar(QStringLiteral("UPDATE cuentas_contables SET cuenta = cuenta || '7' WHERE id_cuenta_contable = ?"), {hoja});
    EXPECT_EQ(f_patron_de_niveles(libros.a, patron), 1) << "un dígito de más en el último nivel";
    // The number has three groups and so belongs to level 3. The account damaged above is still
    // wrong, so the total is 1 + 1 = 2.
    libros.cambiar(QStringLiteral("UPDATE cuentas_contables SET nivel = 2 WHERE idf_empresa = ? AND cuenta = '1.1.01'"), {libros.a});
    EXPECT_EQ(f_patron_de_niveles(libros.a, patron), 2) << "un nivel que no es el de su número";
    EXPECT_EQ(f_patron_de_niveles(libros.b, patron), 0);
}

TEST(Comprobaciones, ValorDeMascaraEsSuNumeroDeNiveles)
{
    // The levels are the groups between points, whatever their width. A point at the end opens no
    // new level, so "#.##." is 2, but an empty group between two others counts, so "#..#" is 3. A
    // mask without any # is worth 0.
    const QList<std::pair<const char*, int>> casos = {
        {"#.#.##.##.###", 5}, {"##-##-##", 3}, {"#", 1}, {"##########", 1}, {"#.#.#.#.#.#.#.#.#.#", 10},
        {"", 0},          {"...", 0},      {"#.##.", 2}, {"#..#", 3},
    };
    for (const auto& [mascara, valor] : casos)
        EXPECT_EQ(f_valor_de_mascara(QString::fromUtf8(mascara)), valor) << mascara;
}

TEST(Comprobaciones, UnConteoGrandeNoDaLaVuelta)
{
    // 32767 is the largest signed 16-bit number, and larger counts stop there. Cut to 16 bits
    // instead, 32768 would turn negative and 65536 would become 0, which would read as books
    // without faults.
    const QList<std::pair<std::int64_t, int>> casos = {{0, 0}, {7, 7}, {32767, 32767}, {32768, 32767}, {65536, 32767}, {100000, 32767}};
    for (const auto& [cuenta, corta] : casos)
        EXPECT_EQ(qz_cuenta_corta(cuenta), corta) << cuenta;
}

// As the frame calls them: by name, with the results' types, and null when no count is made.
TEST(Comprobaciones, PorNombreConSusTiposYNuloSinConexion)
{
    auto& f = rt::FunctionRegistry::instance();
    // These four share the same arguments, a company and a flag, so one loop can call them.
    const QStringList nombres = {QStringLiteral("f_operaciones_con_cuenta_error"), QStringLiteral("f_tipos_de_documento_con_sucursal_ajena"),
                                 QStringLiteral("f_documentos_con_sucursal_ajena"),
                                 QStringLiteral("f_tipos_de_documento_con_cuenta_bancaria_ajena")};
    {
        LibrosDePrueba libros;
        for (const QString& n : nombres)
            EXPECT_EQ(f.call(n, {libros.a, false}).type(), rt::Value::Type::Int) << n.toStdString();
        EXPECT_EQ(f.call(QStringLiteral("f_hay_documentos_descuadrados"), {libros.a}).type(), rt::Value::Type::Boolean);
        EXPECT_EQ(f.call(QStringLiteral("f_operaciones_en_cuentas_totalizadoras"), {libros.a}).type(), rt::Value::Type::Long);
        // With -1 as the fallback, a null result fails here instead of passing for the expected 0.
        EXPECT_EQ(f.call(QStringLiteral("f_patron_de_niveles"), {libros.a, QStringLiteral("1-2-33-44-555")}).int_or(-1), 0);
        EXPECT_EQ(f.call(QStringLiteral("f_valor_de_mascara"), {QStringLiteral("#.##")}).type(), rt::Value::Type::Int);
        // An unknown company is a count of 0. Null is kept for when there is nothing to count
        // with, as in the calls below.
        EXPECT_EQ(f.call(QStringLiteral("f_operaciones_con_cuenta_error"), {QStringLiteral("no existe"), false}).int_or(-1), 0);
    }
    // The books above clear the pointer as they are destroyed, if it is still theirs; setting it
    // here makes the rest hold whatever it was before.
    qz::gn_conexion = nullptr;
    for (const QString& n : nombres)
        EXPECT_TRUE(f.call(n, {QStringLiteral("1"), false}).is_null()) << n.toStdString();
    EXPECT_TRUE(f.call(QStringLiteral("f_hay_documentos_descuadrados"), {QStringLiteral("1")}).is_null());
    EXPECT_TRUE(f.call(QStringLiteral("f_operaciones_en_cuentas_totalizadoras"), {QStringLiteral("1")}).is_null());
    EXPECT_TRUE(f.call(QStringLiteral("f_patron_de_niveles"), {QStringLiteral("1"), QStringLiteral("1-22")}).is_null());
}
