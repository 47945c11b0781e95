#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/MessageObject.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwExport.h"
#include "dw/view/DwLayout.h"
#include "dw/view/DwTextWrap.h"
#include "app/n_empresa_actual.h"
#include "companydata/LibroXlsx.h"
#include "processes/LectorCsv.h"
#include "reports/n_archivo_de_reporte.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "services/n_parametros_de_reportes.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "support/leer_libro.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace {

class MotorDeReportesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::Transaction& tr = *conexion_.transaction();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa, nombre, nit FROM empresas"), {},
                                 {empresa_, nombre_, nit_}),
                  0);
        qz::gs_empresa = empresa_;
        qz::gs_nombre_empresa = nombre_;
        qz::gs_nit_empresa = nit_;
        qz::gs_usuario = QStringLiteral("admin");
        rt::Value ano, nivel;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(ano) FROM periodos_anuales WHERE idf_empresa = ?"),
                                 {rt::Value(empresa_)}, {ano}),
                  0);
        ano_ = int(ano.int_or(0));
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables WHERE idf_empresa = ?"),
                                 {rt::Value(empresa_)}, {nivel}),
                  0);
        niveles_ = int(nivel.int_or(0));
        rt::Value banco;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MIN(id_cuentabancaria) FROM cuentas_bancarias WHERE idf_empresa = ?"),
                                 {rt::Value(empresa_)}, {banco}),
                  0);
        cuenta_bancaria_ = banco.to_string();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(cuenta) FROM cuentas_contables WHERE idf_empresa = ?"),
                                 {rt::Value(empresa_)}, {banco}),
                  0);
        ultima_cuenta_ = banco.to_string();
        // The type and the supplier with the most documents, for the listings of one of them.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 idf_tipo_de_documento FROM documentos_contables WHERE "
                                                "idf_empresa = ? GROUP BY idf_tipo_de_documento ORDER BY COUNT(*) DESC, 1"),
                                 {rt::Value(empresa_)}, {banco}),
                  0);
        tipo_de_documento_ = banco.to_string();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                                 {rt::Value(empresa_), rt::Value(std::int32_t(ano_))}, {banco}),
                  0);
        ano_id_ = banco.to_string();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 nit FROM documentos_contables WHERE idf_empresa = ? AND "
                                                "nit IS NOT NULL GROUP BY nit ORDER BY COUNT(*) DESC, 1"),
                                 {rt::Value(empresa_)}, {banco}),
                  0);
        nit_con_documentos_ = banco.to_string();
        marco_ = rt::Window::open_instance(std::make_unique<w_marco_para_reportes>());
        ASSERT_TRUE(marco_.get());
        marco_->resize(6000, 3600);
    }
    void TearDown() override
    {
        if (rt::Window* m = marco_.get())
            m->close();
        rt::Application::process_posted();
        rt::Application::instance().message().clear();
    }

    QString periodo(int correlativo, int ano = 0)
    {
        rt::Value id;
        EXPECT_EQ(conexion_.transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                     "orden = ?"),
                      {rt::Value(empresa_), rt::Value(std::int32_t((ano ? ano : ano_) * 100 + correlativo))}, {id}),
                  0);
        return id.to_string();
    }
    // The defaults of the parameter form for the demo company.
    void por_defecto(UsuarioDeParametros& u)
    {
        u.por_defecto = {{"periodo_inicio", periodo(1)},
                         {"periodo_final", periodo(12)},
                         {"nivel", QString::number(niveles_)},
                         {"empresa", empresa_},
                         {"cuenta_inicial", QStringLiteral("1")},
                         {"cuentabancaria", cuenta_bancaria_},
                         {"documento", tipo_de_documento_},
                         {"ano", ano_id_},
                         {"nit", nit_con_documentos_},
                         {"fecha_inicio", QStringLiteral("%1-01-01").arg(ano_)},
                         {"fecha_final", QStringLiteral("%1-12-31").arg(ano_)},
                         {"archivo", archivo_de_la_sat()}};
        rt::Value ano;
        conexion_.transaction()->select_into(QStringLiteral("SELECT id_periodo_anual FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?"),
                                              {rt::Value(empresa_), rt::Value(std::int32_t(ano_))}, {ano});
        u.por_defecto.insert(QStringLiteral("ano"), ano.to_string());
        // A document and the company's currency.
        rt::Value documento, moneda;
        EXPECT_EQ(conexion_.transaction()->select_into(
                      QStringLiteral("SELECT FIRST 1 d.id_documento_contable, e.idf_moneda FROM documentos_contables d JOIN "
                                     "empresas e ON e.id_empresa = d.idf_empresa WHERE d.idf_empresa = ? ORDER BY d.fecha, "
                                     "d.id_documento_contable"),
                      {rt::Value(empresa_)}, {documento, moneda}),
                  0);
        u.por_defecto.insert(QStringLiteral("documento_contable"), documento.to_string());
        u.por_defecto.insert(QStringLiteral("moneda"), moneda.to_string());
    }
    // A file of the tax authority with the headings of both comparisons and one document.
    QString archivo_de_la_sat()
    {
        const QString ruta = carpeta_.filePath(QStringLiteral("sat.csv"));
        QFile f(ruta);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("Fecha de emisi\xc3\xb3n,Serie,N\xc3\xbamero del DTE,NIT del emisor,Nombre completo del emisor,"
                    "ID del receptor,Nombre completo del receptor,Gran Total (Moneda Original),"
                    "IVA (monto de este impuesto),Marca de anulado\n"
                    "2025-01-15,A,1,1234567-9,Proveedor,7654321-0,Cliente,112.00,12.00,No\n");
        return ruta;
    }
    wr_definido* abrir(const QString& clase) { return w_marco_para_reportes::abrir_reporte(marco_.get(), clase); }
    int hojas() { return int(dynamic_cast<w_zudevirare_frame*>(marco_.get())->sheets().size()); }
    // The column texts and the groups' footer labels of the report's pages that are not drawn
    // whole: a line wider than its box (the painter keeps 2 pixels each side), or lines that do
    // not add up to the text.
    static QStringList textos_cortados(rt::DataWindow& dw)
    {
        QStringList out;
        const rt::DwLayout& l = dw.layout();
        const auto filas = dw.rows_context(&l);
        const rt::DwLayout::Paper papel = rt::DwLayout::paper(dw.definition());
        for (int pagina = 0; pagina < l.page_count(); ++pagina)
            for (const rt::DwPrimitive& p : l.page_primitives(pagina, papel, *filas, {})) {
                // Data, the columns' headings and the groups' footer labels: a heading wider than
                // its column runs into the next, a label into the totals.
                const bool titulo = p.object_type == u"text" && p.object.endsWith(QLatin1String("_t"));
                const bool pie = p.object.startsWith(QLatin1String("compute_pie_"));
                if (p.kind != rt::DwPrimitive::Kind::Text || (p.object_type != u"column" && !titulo && !pie) || p.text.isEmpty())
                    continue;
                const rt::DwTextWrap medida(p.font, p.rect.width());
                const QStringList lineas = p.lines.isEmpty() ? QStringList{p.text} : p.lines;
                bool entero = QString(lineas.join(QString())).remove(u' ') == QString(p.text).remove(u' ');
                for (const QString& linea : lineas)
                    entero = entero && medida.advance(linea) <= p.rect.width() - 4;
                if (!entero)
                    out << QStringLiteral("%1, fila %2: %3").arg(p.object).arg(p.row).arg(p.text);
            }
        return out;
    }
    // What the first page draws of one object, by row.
    static QMap<int, rt::DwPrimitive> dibujos(rt::DataWindow& dw, const QString& objeto)
    {
        QMap<int, rt::DwPrimitive> out;
        const rt::DwLayout& l = dw.layout();
        const auto filas = dw.rows_context(&l);
        for (const rt::DwPrimitive& p : l.page_primitives(0, rt::DwLayout::paper(dw.definition()), *filas, {}))
            if (p.object == objeto && p.row > 0)
                out.insert(p.row, p);
        return out;
    }
    static int paginas_del_pdf(const QString& ruta)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {ruta});
        if (!info.waitForFinished(60000))
            return -1;
        for (const QString& linea : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
            if (linea.startsWith(QLatin1String("Pages:")))
                return linea.mid(6).trimmed().toInt();
        return -1;
    }
    // The report's PDF through the viewer's button, which exports on a sheet of its own.
    static void pdf_del_visor(wr_definido& r, const QString& ruta)
    {
        rt::testing::Answers respuestas;
        respuestas.file(ruta);
        rt::testing::User::click(r.uo_botones()->boton(12));
        rt::Application::process_posted();
        EXPECT_TRUE(respuestas.boxes().isEmpty());
        EXPECT_TRUE(respuestas.all_used());
    }
    static QString texto_del_pdf(const QString& ruta, int pagina)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                              QString::number(pagina), QStringLiteral("-layout"), ruta, QStringLiteral("-")});
        if (!p.waitForFinished(60000))
            return QString();
        // As a reader searches it: the font's ligatures ("ﬁ") as their letters.
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
    static QString evaluar(rt::DataWindow& dw, const QString& que, int fila = 1)
    {
        return dw.describe(QStringLiteral("Evaluate('%1', %2)").arg(que).arg(fila));
    }
    // Raw lines of the demo books: account, period order, debit, credit, document.
    struct Linea {
        QString cuenta;
        int orden;
        rt::Decimal debe, haber;
        QString documento;
    };
    QList<Linea> lineas()
    {
        rt::Statement st(*conexion_.transaction(),
                         QStringLiteral("SELECT c.cuenta, pa.ano * 100 + pm.correlativo, dd.debe, dd.haber, "
                                        "d.id_documento_contable FROM detalles_de_documentos dd JOIN documentos_contables "
                                        "d ON d.id_documento_contable = dd.idf_documento_contable JOIN periodos_mensuales "
                                        "pm ON pm.id_periodo_mensual = d.idf_periodo_mensual JOIN periodos_anuales pa ON "
                                        "pa.id_periodo_anual = pm.idf_periodo_anual JOIN cuentas_contables c ON "
                                        "c.id_cuenta_contable = dd.idf_cuenta_contable WHERE dd.idf_empresa = ? AND "
                                        "d.estado_del_documento = 'A'"));
        QList<Linea> out;
        EXPECT_EQ(st.open({rt::Value(empresa_)}), 0);
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            out << Linea{fila[0].to_string(), int(fila[1].int_or(0)), *fila[2].to_decimal(), *fila[3].to_decimal(),
                         fila[4].to_string()};
        return out;
    }

    ConexionDePrueba conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_, nombre_, nit_, cuenta_bancaria_, ultima_cuenta_, tipo_de_documento_, nit_con_documentos_, ano_id_;
    int ano_ = 0;
    int niveles_ = 0;
    rt::WeakRef<rt::Window> marco_;
    QTemporaryDir carpeta_;
};

// An EXECUTE BLOCK up to its body (its :names are its own variables), after any comments
// before it; other SQL whole.
QString sin_cuerpo_de_bloque(const QString& sql)
{
    static const QRegularExpression bloque(QStringLiteral(R"(^(?:\s*--[^\n]*\n)*\s*EXECUTE\s+BLOCK\b.*?\bRETURNS\s*\(.*?\)\s*AS\b)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    const auto m = bloque.match(sql);
    return m.hasMatch() ? m.captured(0) : sql;
}

// The SQL without its comments and quoted texts, upper-cased, for the rules below.
QString sin_comentarios(const QString& sql)
{
    QString out = sql;
    out.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    out.replace(QRegularExpression(QStringLiteral("'[^']*'")), QStringLiteral("''"));
    return out.toUpper();
}

// The text of the parenthesis that opens at `i`, without it.
QString entre_parentesis(const QString& s, qsizetype i)
{
    int nivel = 0;
    for (qsizetype j = i; j < s.size(); ++j) {
        if (s[j] == u'(')
            ++nivel;
        else if (s[j] == u')' && --nivel == 0)
            return s.mid(i + 1, j - i - 1);
    }
    return s.mid(i + 1);
}

// The last item of every ORDER BY, as a column name without its table ("" for a position).
QStringList ultimas_claves(const QString& sql)
{
    QStringList out;
    const QString s = sin_comentarios(sql);
    static const QRegularExpression order(QStringLiteral("\\bORDER\\s+BY\\b"));
    static const QRegularExpression fin(QStringLiteral("\\b(ROWS|INTO|DO|PLAN|UNION|FOR)\\b|;"));
    for (auto it = order.globalMatch(s); it.hasNext();) {
        const qsizetype desde = it.next().capturedEnd();
        // The clause ends at a parenthesis it did not open, or at the next clause.
        int nivel = 0;
        qsizetype hasta = desde;
        for (; hasta < s.size(); ++hasta) {
            if (s[hasta] == u'(')
                ++nivel;
            else if (s[hasta] == u')' && --nivel < 0)
                break;
        }
        QString clausula = s.mid(desde, hasta - desde);
        if (const auto m = fin.match(clausula); m.hasMatch())
            clausula.truncate(m.capturedStart());
        QString ultima = clausula.split(u',').last().trimmed();
        ultima.remove(QRegularExpression(QStringLiteral("\\s+(ASC|DESC)(ENDING)?\\b.*$")));
        ultima = ultima.section(u'.', -1).trimmed();
        out << (ultima.isEmpty() || ultima.front().isDigit() ? QString() : ultima.toLower());
    }
    return out;
}

// How many times each CTE that reads the document lines is named after its own definition.
QMap<QString, int> usos_de_ctes_sobre_las_lineas(const QString& sql)
{
    QMap<QString, int> out;
    const QString s = sin_comentarios(sql);
    static const QRegularExpression cte(QStringLiteral("(?:\\bWITH(?:\\s+RECURSIVE)?|,)\\s*(\\w+)\\s*(?:\\([^()]*\\))?\\s*AS\\s*\\("));
    for (auto it = cte.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        const QString cuerpo = entre_parentesis(s, m.capturedEnd() - 1);
        if (!cuerpo.contains(QLatin1String("DETALLES_DE_DOCUMENTOS")) && !cuerpo.contains(QLatin1String("V_LINEAS_CONTABLES")))
            continue;
        const QString resto = s.mid(m.capturedEnd() - 1 + cuerpo.size() + 2);
        out[m.captured(1).toLower()] =
            int(resto.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(m.captured(1)))));
    }
    return out;
}

// The rules the definitions' README sets for staying fast at a million lines, as far as the
// text shows them: every ORDER BY ends with a key, so the order is total; no CTE over the
// lines is read twice.
TEST(ReglasDeDefiniciones, EveryOrderEndsWithAKeyAndNoCteOverTheLinesIsReadTwice)
{
    const auto es_clave = [](const QString& c) { return c.startsWith(u"id_") || c == u"cuenta" || c == u"orden"; };
    // The rules themselves, on texts that break them and texts that keep them.
    EXPECT_EQ(ultimas_claves(QStringLiteral("SELECT a FROM t ORDER BY 2, 1")), QStringList{QString()});
    EXPECT_EQ(ultimas_claves(QStringLiteral("SELECT * FROM (SELECT a FROM t ORDER BY t.b DESC, t.id_t) x "
                                            "ORDER BY x.cuenta DESC NULLS LAST")),
              (QStringList{"id_t", "cuenta"}));
    EXPECT_EQ(ultimas_claves(QStringLiteral("FOR SELECT a FROM t ORDER BY a.orden INTO :x DO SUSPEND")),
              QStringList{"orden"});
    EXPECT_EQ(usos_de_ctes_sobre_las_lineas(QStringLiteral(
                  "WITH d (x) AS (SELECT 1 FROM rdb$database), lineas AS (SELECT * FROM v_lineas_contables l "
                  "-- lineas lineas\n) SELECT * FROM lineas UNION ALL SELECT * FROM lineas, d")),
              (QMap<QString, int>{{"lineas", 2}}));

    for (const QString& clase : n_definicion_de_reporte::clases()) {
        SCOPED_TRACE(clase.toStdString());
        QString error;
        const auto d = n_definicion_de_reporte::cargar(clase, &error);
        ASSERT_TRUE(d) << error.toStdString();
        for (const QString& c : ultimas_claves(d->sql))
            EXPECT_TRUE(es_clave(c)) << "ORDER BY ends with «" << c.toStdString() << "», not a key";
        const QMap<QString, int> usos = usos_de_ctes_sobre_las_lineas(d->sql);
        for (auto it = usos.begin(); it != usos.end(); ++it)
            EXPECT_LE(it.value(), 1) << it.key().toStdString() << " reads the lines again at each use";
    }
}

TEST_F(MotorDeReportesTest, EveryDefinitionLoadsUnderItsOwnNameAndItsSqlPreparesOnTheSchema)
{
    const QStringList clases = n_definicion_de_reporte::clases();
    ASSERT_GE(clases.size(), 7);
    QSet<QString> vistas;
    for (const QString& clase : clases) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_FALSE(vistas.contains(clase.toLower())) << "one name, one report";
        vistas.insert(clase.toLower());
        QString error;
        const auto d = n_definicion_de_reporte::cargar(clase, &error);
        ASSERT_TRUE(d) << error.toStdString();
        EXPECT_FALSE(d->titulo.isEmpty());
        std::unique_ptr<rt::Object> ventana = rt::ClassRegistry::instance().create(clase);
        ASSERT_TRUE(dynamic_cast<wr_definido*>(ventana.get())) << "registered as the defined report";
        for (const auto& p : d->parametros)
            EXPECT_TRUE(k_columnas_del_formulario.contains(p.columna)) << p.columna.toStdString();

        // The SQL as the retrieve sends it: every name bound, nothing pasted in.
        auto origen = n_generador_de_reporte::generar_origen(*d, &error);
        ASSERT_TRUE(origen) << error.toStdString();
        QString sql;
        rt::Args valores;
        const rt::Args args = wr_definido::argumentos(*d, {}, QStringLiteral("P"));
        ASSERT_TRUE(rt::DwRetriever::bind_arguments(*origen, args, &sql, &valores, &error)) << error.toStdString();
        EXPECT_FALSE(sin_cuerpo_de_bloque(sql).contains(u':')) << sql.toStdString();
        rt::Statement st(*conexion_.transaction(), sql);
        ASSERT_TRUE(st.is_prepared()) << conexion_.transaction()->sql_err_text().toStdString();
        QStringList esperadas;
        for (const auto& c : d->columnas)
            if (c.expresion.isEmpty() && c.barra.isEmpty())
                esperadas << c.nombre.toUpper();
        EXPECT_EQ(st.column_names().join(u','), esperadas.join(u',')) << "the result's columns, in order";
        for (const auto& g : d->grupos)
            for (const QString& c : g.por)
                EXPECT_TRUE(esperadas.contains(c.toUpper())) << c.toStdString();
        if (d->cruzado) {
            QStringList nombradas = d->cruzado->filas + QStringList{d->cruzado->columna, d->cruzado->orden};
            for (const auto& m : d->cruzado->medidas)
                if (m.formula.isEmpty() && !m.es_porcentaje())
                    nombradas << m.nombre;
            for (const QString& c : nombradas)
                EXPECT_TRUE(esperadas.contains(c.toUpper())) << c.toStdString();
        }

        // The layout: the line at the page's width; only the data goes to the clipboard.
        auto def = n_generador_de_reporte::generar(*d, {"Empresa", "1-2", "Título", "Parámetros", "01/01/2026"},
                                                   d->cruzado ? QStringList{"Ene", "Feb"} : QStringList{}, &error);
        ASSERT_TRUE(def) << error.toStdString();
        const rt::DwObject* linea = def->object(u"l_inferior");
        ASSERT_TRUE(linea);
        EXPECT_EQ(linea->properties.value("x2").toInt(), n_generador_de_reporte::ancho_de_pagina(*d));
        ASSERT_TRUE(def->object(u"t_sin_datos"));
        ASSERT_TRUE(def->object(u"compute_pagina"));
        for (const rt::DwObject& o : def->objects) {
            const int derecha = o.properties.value("x").toInt() + o.properties.value("width").toInt();
            EXPECT_LE(derecha, n_generador_de_reporte::ancho_de_pagina(*d)) << o.name.toStdString();
            // The clipboard copies the rows' values: the columns and the detail's computed columns.
            const bool valor_de_fila = o.type == u"column" || (o.type == u"compute" && o.band == u"detail");
            EXPECT_EQ(o.properties.value("tag").contains("COPYPASTE=N"), !valor_de_fila) << o.name.toStdString();
        }
        // A report opened by a double-click gets only its own form's columns, from a column
        // of this report or from one of this report's own values.
        if (!d->detalle_reporte.isEmpty()) {
            const auto destino = n_definicion_de_reporte::cargar(d->detalle_reporte, &error);
            ASSERT_TRUE(destino) << d->detalle_reporte.toStdString() << ": " << error.toStdString();
            for (const auto& [columna, fuente] : d->detalle_valores) {
                EXPECT_TRUE(std::any_of(destino->parametros.begin(), destino->parametros.end(),
                                        [&](const auto& p) { return p.columna == columna; }))
                    << columna.toStdString();
                if (fuente.startsWith(u'='))
                    EXPECT_TRUE(std::any_of(d->parametros.begin(), d->parametros.end(),
                                            [&](const auto& p) { return p.columna == fuente.mid(1); }))
                        << fuente.toStdString();
                else
                    EXPECT_TRUE(std::any_of(d->columnas.begin(), d->columnas.end(),
                                            [&](const auto& c) { return c.nombre == fuente; }))
                        << fuente.toStdString();
            }
        }
    }
}

TEST_F(MotorDeReportesTest, AVariantTakesItsBaseAndChangesOnlyWhatItSays)
{
    const auto base = n_definicion_de_reporte::cargar(QStringLiteral("wr_libro_mayor_con_acumulado"));
    const auto variante = n_definicion_de_reporte::cargar(QStringLiteral("wr_mayor_acumulado_small_font"));
    ASSERT_TRUE(base && variante);
    EXPECT_EQ(variante->sql, base->sql);
    EXPECT_EQ(variante->columnas.size(), base->columnas.size());
    EXPECT_EQ(variante->papel, base->papel);
    EXPECT_EQ(base->orientacion, QStringLiteral("horizontal"));
    EXPECT_EQ(variante->orientacion, QStringLiteral("vertical"));
    EXPECT_EQ(variante->letra, QStringLiteral("pequena"));
    EXPECT_LT(n_generador_de_reporte::ancho_de_pagina(*variante), n_generador_de_reporte::ancho_de_pagina(*base));
    EXPECT_NE(variante->titulo, base->titulo);

    // A report in normal type whose base is in small type says so, or it prints as its small variant.
    const auto normal = n_definicion_de_reporte::cargar(QStringLiteral("wr_crosstab_edr_interno"));
    const auto pequena = n_definicion_de_reporte::cargar(QStringLiteral("wr_crosstab_edr_interno_pequenito"));
    ASSERT_TRUE(normal && pequena);
    EXPECT_EQ(normal->letra, QStringLiteral("normal"));
    EXPECT_EQ(pequena->letra, QStringLiteral("pequena"));
}

TEST(GiroDeUnCruzado, ColumnsFollowTheOrderKeyCellsAddUpAndSixtyIsTheMost)
{
    const auto origen_con = [](const QList<std::tuple<const char*, const char*, int, const char*>>& filas) {
        const QJsonObject o{{"name", "d_origen"},
                            {"columns", QJsonArray{QJsonObject{{"name", "nit"}, {"dbname", "nit"}, {"type", "char(20)"}},
                                                   QJsonObject{{"name", "mes"}, {"dbname", "mes"}, {"type", "char(20)"}},
                                                   QJsonObject{{"name", "orden"}, {"dbname", "orden"}, {"type", "long"}},
                                                   QJsonObject{{"name", "valor"}, {"dbname", "valor"}, {"type", "decimal(2)"}}}}};
        auto ds = std::make_unique<rt::DataStore>();
        ds->create(rt::DwDefinition::from_json(QJsonDocument(o).toJson()));
        for (const auto& [nit, mes, orden, valor] : filas) {
            const int r = ds->insert_row(0);
            ds->set_item(r, u"nit", rt::Value(QString::fromLatin1(nit)));
            ds->set_item(r, u"mes", rt::Value(QString::fromLatin1(mes)));
            ds->set_item(r, u"orden", rt::Value(std::int32_t(orden)));
            ds->set_item(r, u"valor", rt::Value(*rt::Decimal::parse(QString::fromLatin1(valor))));
        }
        return ds;
    };
    const n_definicion_de_reporte::Cruzado c{{"nit"}, "mes", "orden", "valor"};
    {
        auto ds = origen_con({{"B", "Oct", 10, "1.10"}, {"A", "Sep", 9, "2.00"}, {"B", "Sep", 9, "0.05"},
                              {"B", "Oct", 10, "0.10"}});
        const auto g = n_generador_de_reporte::girar(*ds, c);
        EXPECT_TRUE(g.error.isEmpty());
        EXPECT_EQ(g.encabezados, (QStringList{"Sep", "Oct"})) << "9 before 10";
        ASSERT_EQ(g.claves.size(), 2);
        EXPECT_EQ(g.claves[0][0].to_string(), "B") << "rows as they first come";
        EXPECT_EQ(g.valores[0][0].to_string(), "0.05");
        EXPECT_EQ(g.valores[0][1].to_string(), "1.20") << "cells of one row and column add up";
        EXPECT_EQ(g.valores[0][2].to_string(), "1.25") << "the row's total";
        EXPECT_TRUE(g.valores[1][1].is_zero()) << "an empty cell is zero";

        // Balances: the row's total is its last heading's value, also where that cell is empty.
        n_definicion_de_reporte::Cruzado saldos = c;
        saldos.total_ultimo = true;
        const auto u = n_generador_de_reporte::girar(*ds, saldos);
        EXPECT_EQ(u.valores[0][2].to_string(), "1.20");
        EXPECT_TRUE(u.valores[1][2].is_zero());
        EXPECT_EQ(u.valores[0][1].to_string(), "1.20") << "the cells stay as they were";
    }
    for (const int columnas : {60, 61}) {
        SCOPED_TRACE(columnas);
        QList<std::tuple<const char*, const char*, int, const char*>> filas;
        for (int k = 1; k <= columnas; ++k)
            filas.append({"A", "M", k, "1"});
        auto ds = origen_con(filas);
        const auto g = n_generador_de_reporte::girar(*ds, c);
        EXPECT_EQ(g.error.isEmpty(), columnas <= 60) << g.error.toStdString();
        EXPECT_EQ(g.encabezados.size(), columnas <= 60 ? columnas : 0);
    }
}

// The workbook holds the columns the screen shows, in its order, under the titles a reader of
// the report understands, never the name the SQL gives a column.
TEST_F(MotorDeReportesTest, EveryReportOpensOnTheDemoCompanyRetrievesAndMakesAPdfAndAWorkbookHeadedByTitles)
{
    QTemporaryDir dir;
    for (const QString& clase : n_definicion_de_reporte::clases()) {
        SCOPED_TRACE(clase.toStdString());
        const auto d = n_definicion_de_reporte::cargar(clase);
        ASSERT_TRUE(d);
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        // The form offers the company's last account, which the other tests leave out.
        if (const auto* p = d->parametro(QStringLiteral("cuenta_final")); p && p->requerido)
            usuario.por_defecto.insert(QStringLiteral("cuenta_final"), ultima_cuenta_);
        if (!d->parametros.isEmpty())
            usuario.aceptar();
        if (d->lado)
            rt::Application::instance().message().string_parm = QStringLiteral("C");
        wr_definido* r = abrir(clase);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(usuario.formas_usadas());
        EXPECT_TRUE(usuario.boxes().isEmpty());
        rt::DataWindow& dw = *r->dw_1();
        if (!d->puede_estar_vacio) {
            EXPECT_GT(dw.row_count(), 0);
        }
        EXPECT_EQ(dw.describe("t_sin_datos.visible"), dw.row_count() ? "0" : "1");
        EXPECT_TRUE(evaluar(dw, "compute_pagina").startsWith("Página 1 de ")) << evaluar(dw, "compute_pagina").toStdString();
        // The PDF as the user makes it, on the viewer's export sheet.
        const QString pdf = dir.filePath(clase + ".pdf");
        pdf_del_visor(*r, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        EXPECT_EQ(paginas_del_pdf(pdf), dw.page_count()) << "the preview's pages are the PDF's";
        const QStringList cortados = textos_cortados(dw);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.size() << " texts cut, e.g. " << cortados.value(0).toStdString();

        const QString libro = dir.filePath(clase + ".xlsx");
        {
            rt::testing::Answers respuestas;
            respuestas.file(libro);
            rt::testing::User::click(r->uo_botones()->boton(8));
            rt::Application::process_posted();
            EXPECT_TRUE(respuestas.boxes().isEmpty());
        }
        const QStringList filas = leer_libro(libro);
        ASSERT_FALSE(filas.isEmpty());
        const QStringList encabezados = filas.first().split(u'\t');
        QStringList en_pantalla;
        for (const rt::DwExport::Column& c : rt::DwExport::shown_columns(dw))
            en_pantalla << c.heading;
        EXPECT_EQ(encabezados, en_pantalla);
        for (const rt::DwColumn& c : dw.definition().columns) {
            EXPECT_FALSE(encabezados.contains(c.name)) << c.name.toStdString();
        }
        for (const QString& e : encabezados) {
            EXPECT_FALSE(e.trimmed().isEmpty()) << filas.first().toStdString();
            EXPECT_FALSE(e.contains(u'_')) << e.toStdString();
        }
        r->close();
    }
}

TEST_F(MotorDeReportesTest, TheTrialBalanceBalancesAndAddsUpFromTheLines)
{
    const int desde = ano_ * 100 + 3, hasta = ano_ * 100 + 7;
    rt::Decimal debe, haber;
    for (const Linea& l : lineas())
        if (l.orden >= desde && l.orden <= hasta) {
            debe += l.debe;
            haber += l.haber;
        }
    ASSERT_GT(debe, rt::Decimal(0));
    struct Caso {
        int nivel;
    };
    for (const Caso c : {Caso{niveles_}, Caso{1}}) {
        SCOPED_TRACE(c.nivel);
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        usuario.aceptar({{"periodo_inicio", periodo(3)}, {"periodo_final", periodo(7)}, {"nivel", QString::number(c.nivel)}});
        wr_definido* r = abrir(QStringLiteral("wr_balance_de_saldos"));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        ASSERT_GT(dw.row_count(), 0);
        EXPECT_EQ(evaluar(dw, "total_debe"), debe.to_string()) << "debits of the lines in the range";
        EXPECT_EQ(evaluar(dw, "total_haber"), haber.to_string());
        EXPECT_EQ(debe, haber) << "debits = credits";
        EXPECT_EQ(evaluar(dw, "total_saldo_final"), evaluar(dw, "total_saldo_anterior")) << "the books stay balanced";
        for (int fila = 1; fila <= dw.row_count(); ++fila) {
            EXPECT_LE(dw.get_item_decimal(fila, u"nivel_de_la_cuenta").value_or(0), rt::Decimal(c.nivel));
            EXPECT_EQ(*dw.get_item_decimal(fila, u"saldo_final"), *dw.get_item_decimal(fila, u"saldo_anterior") +
                                                                      *dw.get_item_decimal(fila, u"debe") -
                                                                      *dw.get_item_decimal(fila, u"haber"));
        }
        r->close();
    }
}

// A row of the trial balance opens the ledger of its account and those below it, for the same
// periods, without asking: the ledger's figures are the row's.
TEST_F(MotorDeReportesTest, ATrialBalanceRowOpensItsLedgerWithTheRowsFigures)
{
    UsuarioDeParametros usuario;
    por_defecto(usuario);
    usuario.aceptar({{"periodo_inicio", periodo(3)}, {"periodo_final", periodo(7)}, {"nivel", QStringLiteral("2")}});
    wr_definido* balance = abrir(QStringLiteral("wr_balance_de_saldos"));
    ASSERT_NE(balance, nullptr);
    rt::DataWindow& dw = *balance->dw_1();
    ASSERT_GT(dw.row_count(), 2);
    auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
    for (int fila = 1; fila <= dw.row_count(); ++fila) {
        SCOPED_TRACE(dw.get_item_string(fila, u"cuenta").toStdString());
        const int antes = hojas();
        const qsizetype formularios = usuario.vistos.size();
        dw.set_row(fila);
        dw.user_double_clicked({}, fila, QStringLiteral("cuenta"));
        rt::Application::process_posted();
        ASSERT_EQ(hojas(), antes + 1);
        EXPECT_EQ(usuario.vistos.size(), formularios) << "the ledger does not ask again";
        auto* mayor = dynamic_cast<wr_definido*>(marco->sheets().last());
        ASSERT_NE(mayor, nullptr);
        EXPECT_EQ(mayor->class_name(), QStringLiteral("wr_libro_mayor_con_acumulado"));
        rt::DataWindow& m = *mayor->dw_1();
        rt::Decimal anterior, debe, haber;
        for (int r = 1; r <= m.row_count(); ++r) {
            if (m.get_item_decimal(r, u"clase_de_fila").value_or(1).is_zero())
                anterior += m.get_item_decimal(r, u"monto").value_or(0);
            debe += m.get_item_decimal(r, u"debe").value_or(0);
            haber += m.get_item_decimal(r, u"haber").value_or(0);
        }
        EXPECT_EQ(anterior, *dw.get_item_decimal(fila, u"saldo_anterior"));
        EXPECT_EQ(debe, *dw.get_item_decimal(fila, u"debe"));
        EXPECT_EQ(haber, *dw.get_item_decimal(fila, u"haber"));
        mayor->close();
        rt::Application::process_posted();
    }
    balance->close();
}

TEST_F(MotorDeReportesTest, TheLedgerClosesEachAccountAtItsOpeningPlusDebitsMinusCredits)
{
    const int desde = ano_ * 100 + 4, hasta = ano_ * 100 + 6;
    struct Cuenta {
        rt::Decimal apertura, debe, haber;
        int lineas = 0;
    };
    QMap<QString, Cuenta> esperado;
    for (const Linea& l : lineas()) {
        if (l.orden > hasta)
            continue;
        Cuenta& c = esperado[l.cuenta];
        if (l.orden < desde) {
            c.apertura += l.debe - l.haber;
        } else {
            c.debe += l.debe;
            c.haber += l.haber;
            ++c.lineas;
        }
    }
    UsuarioDeParametros usuario;
    por_defecto(usuario);
    usuario.aceptar({{"periodo_inicio", periodo(4)}, {"periodo_final", periodo(6)}});
    wr_definido* r = abrir(QStringLiteral("wr_libro_mayor_con_acumulado"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    QMap<QString, Cuenta> visto;
    QMap<QString, int> ultima;
    for (int fila = 1; fila <= dw.row_count(); ++fila) {
        const QString cuenta = dw.get_item_string(fila, u"cuenta");
        Cuenta& c = visto[cuenta];
        if (dw.get_item_decimal(fila, u"clase_de_fila") == rt::Decimal(0)) {
            EXPECT_EQ(c.lineas, 0) << "the opening comes first";
            c.apertura = *dw.get_item_decimal(fila, u"monto");
        } else {
            c.debe += *dw.get_item_decimal(fila, u"debe");
            c.haber += *dw.get_item_decimal(fila, u"haber");
            ++c.lineas;
        }
        ultima[cuenta] = fila;
    }
    ASSERT_EQ(visto.keys(), esperado.keys());
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const Cuenta& v = visto[it.key()];
        EXPECT_EQ(v.apertura, it->apertura);
        EXPECT_EQ(v.debe, it->debe);
        EXPECT_EQ(v.haber, it->haber);
        EXPECT_EQ(v.lineas, it->lineas);
        const QString cierre = (it->apertura + it->debe - it->haber).to_string();
        EXPECT_EQ(evaluar(dw, "saldo", ultima[it.key()]), cierre) << "running balance at the last line";
        EXPECT_EQ(evaluar(dw, "compute_saldo_1", ultima[it.key()]), cierre) << "the account's closing";
    }
    r->close();
}

// The ledger saved as CSV, exported to a workbook and copied to the clipboard: each holds the
// columns the screen shows, under its headings and in its order (the account its group header
// shows first), with the running balance, and all three read back equal to the screen, row by
// row; the CSV starts with a byte-order mark and the workbook keeps amounts as numbers.
TEST_F(MotorDeReportesTest, TheLedgerGoesOutWithTheScreensColumnsAndItsRunningBalanceInEveryExport)
{
    wr_definido* r = nullptr;
    {
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        usuario.aceptar({{"periodo_inicio", periodo(4)}, {"periodo_final", periodo(6)}});
        r = abrir(QStringLiteral("wr_libro_mayor_con_acumulado"));
    }
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    ASSERT_GT(dw.row_count(), 10);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("mayor.csv"));
    const QString libro = dir.filePath(QStringLiteral("mayor.xlsx"));
    rt::testing::FakeDesktop escritorio;
    {
        rt::testing::Answers usuario;
        usuario.file(csv).file(libro);
        for (const int boton : {2, 8, 9}) {
            rt::testing::User::click(r->uo_botones()->boton(boton));
            rt::Application::process_posted();
        }
        rt::Window* copiar = rt::Window::find_open(QStringLiteral("w_salvar_datawindow_clipboard"));
        ASSERT_NE(copiar, nullptr);
        rt::testing::User::click(*copiar, QStringLiteral("cb_salvar"));
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.boxes().isEmpty());
        EXPECT_TRUE(usuario.all_used());
    }
    // Amounts by their value and dates as the screen writes them, whatever the format.
    const auto comparable = [](QString celda) {
        if (const auto n = rt::Decimal::parse(celda))
            return n->normalized().to_string();
        const QDateTime momento = QDateTime::fromString(celda, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return momento.isValid() ? momento.date().toString(QStringLiteral("dd/MM/yyyy")) : celda;
    };
    const auto tabla = [&](const QList<QStringList>& filas) {
        QList<QStringList> out;
        for (const QStringList& f : filas) {
            out.append(QStringList());
            for (const QString& c : f)
                out.last() << comparable(c);
        }
        return out;
    };
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QList<qz::LectorCsv::Fila> leidas;
    QString error;
    int linea = 0;
    ASSERT_TRUE(qz::LectorCsv::leer(QString::fromUtf8(bytes.mid(3)), u',', &leidas, &error, &linea)) << error.toStdString();
    QList<QStringList> en_csv;
    for (const auto& l : leidas)
        en_csv << l.campos;
    QList<QStringList> en_libro, tipos;
    for (const QString& l : leer_libro(libro, true)) {
        en_libro.append(QStringList());
        tipos.append(QStringList());
        for (const QString& c : l.split(u'\t')) {
            tipos.last() << c.left(1);
            en_libro.last() << c.mid(2);
        }
    }
    QList<QStringList> en_portapapeles;
    for (const QString& l : escritorio.clipboard().split(u'\n'))
        en_portapapeles << l.split(u'\t');

    const QStringList encabezados = {"Cuenta", "Nombre de la cuenta", "Fecha", "Documento", "Descripción", "Debe", "Haber", "Saldo"};
    for (const auto* t : {&en_csv, &en_libro}) {
        ASSERT_EQ(t->size(), dw.row_count() + 1);
        EXPECT_EQ(t->first(), encabezados);
    }
    EXPECT_EQ(tabla(en_libro), tabla(en_csv));
    // The clipboard copies the rows' own columns under their names (the account stands above
    // them, in the group's header): the same cells as the files', the running balance included.
    ASSERT_EQ(en_portapapeles.size(), dw.row_count() + 1);
    EXPECT_EQ(en_portapapeles.first(), QStringList({"fecha", "documento", "descripcion", "debe", "haber", "saldo"}));
    QList<QStringList> sin_cuenta = tabla(en_csv);
    for (QStringList& fila : sin_cuenta)
        fila = fila.mid(2);
    EXPECT_EQ(tabla(en_portapapeles).mid(1), sin_cuenta.mid(1));
    const QList<QStringList> leido = tabla(en_csv);
    for (int fila = 1; fila <= dw.row_count(); ++fila) {
        SCOPED_TRACE(fila);
        EXPECT_EQ(leido[fila][0], comparable(dw.get_item_string(fila, u"cuenta")));
        EXPECT_EQ(leido[fila][5], comparable(dw.get_item_decimal(fila, u"debe")->to_string()));
        EXPECT_EQ(leido[fila][7], comparable(evaluar(dw, QStringLiteral("saldo"), fila))) << "the running balance";
        EXPECT_EQ(tipos[fila][0], QStringLiteral("s")) << "an account is a text";
        for (const int c : {5, 6, 7})
            EXPECT_TRUE(tipos[fila][c] == u"f" || tipos[fila][c] == u"i") << en_libro[fila][c].toStdString();
    }
    r->close();
}

TEST_F(MotorDeReportesTest, TheJournalBalancesEachDocumentAndTheCrossTabAddsUpItsCells)
{
    {
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        usuario.aceptar({{"periodo_inicio", periodo(2)}, {"periodo_final", periodo(2)}});
        wr_definido* r = abrir(QStringLiteral("wr_libro_diario_V190124"));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        QMap<QString, rt::Decimal> neto;
        rt::Decimal debe;
        for (const Linea& l : lineas())
            if (l.orden == ano_ * 100 + 2) {
                neto[l.documento] += l.debe - l.haber;
                debe += l.debe;
            }
        ASSERT_GT(dw.row_count(), 0);
        for (int fila = 1; fila <= dw.row_count(); ++fila)
            EXPECT_EQ(evaluar(dw, "compute_debe_1", fila), evaluar(dw, "compute_haber_1", fila)) << fila;
        for (auto it = neto.begin(); it != neto.end(); ++it)
            EXPECT_TRUE(it->is_zero()) << it.key().toStdString();
        EXPECT_EQ(evaluar(dw, "total_debe"), debe.to_string());
        EXPECT_EQ(evaluar(dw, "total_haber"), debe.to_string());
        // Long account names and descriptions wrap: their rows are taller than one line.
        {
            const rt::DwLayout& l = dw.layout();
            int altas = 0;
            for (int fila = 1; fila <= dw.row_count(); ++fila)
                altas += l.detail_of(fila)->height > l.band_height(rt::DwLayout::Detail) ? 1 : 0;
            EXPECT_GT(altas, 0);
        }
        // Its PDF has the preview's pages, and on each the names and descriptions whole and apart:
        // every line the preview broke, and never the end of one column run into the next.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("diario.pdf"));
        pdf_del_visor(*r, pdf);
        ASSERT_EQ(paginas_del_pdf(pdf), dw.page_count());
        // The PDF's options changed the DataWindow, which laid its pages out anew: the layout
        // is taken again, after the PDF.
        const rt::DwLayout& l = dw.layout();
        const auto filas = dw.rows_context(&l);
        for (int pagina = 0; pagina < l.page_count(); ++pagina) {
            const QString texto = texto_del_pdf(pdf, pagina + 1);
            EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(l.page_count())));
            QMap<int, QStringList> por_fila; // the row's name lines, then its description lines
            for (const rt::DwPrimitive& p :
                 l.page_primitives(pagina, rt::DwLayout::paper(dw.definition()), *filas, {}))
                if (p.object == u"nombre_cuenta" || p.object == u"descripcion")
                    por_fila[p.row] << (p.lines.isEmpty() ? QStringList{p.text} : p.lines).join(u'\n');
            for (auto it = por_fila.begin(); it != por_fila.end(); ++it) {
                ASSERT_EQ(it->size(), 2);
                const QStringList nombre = it->at(0).split(u'\n'), descripcion = it->at(1).split(u'\n');
                for (const QString& linea : nombre + descripcion)
                    EXPECT_TRUE(texto.contains(linea)) << "page " << pagina + 1 << ": " << linea.toStdString();
                EXPECT_FALSE(texto.contains(nombre.first() + descripcion.first()))
                    << "run together: " << nombre.first().toStdString();
            }
        }
        // A double-click on a line opens its document.
        const QString documento = dw.get_item_string(2, u"id_documento_contable");
        const int antes = hojas();
        dw.user_double_clicked({}, 2, QStringLiteral("cuenta"));
        rt::Application::process_posted();
        ASSERT_EQ(hojas(), antes + 1);
        auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
        EXPECT_EQ(marco->sheets().last()->class_name(), QStringLiteral("w_documentos_contables"));
        EXPECT_EQ(rt::Application::instance().message().string_parm, documento);
        marco->sheets().last()->close();
        r->close();
    }
    UsuarioDeParametros usuario;
    por_defecto(usuario);
    usuario.aceptar({{"periodo_inicio", periodo(1)}, {"periodo_final", periodo(13)}});
    wr_definido* r = abrir(QStringLiteral("wrc_compras_x_proveedor_mes"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    rt::Value compras, meses;
    ASSERT_EQ(conexion_.transaction()->select_into(
                  QStringLiteral("SELECT CAST(SUM(d.valor) AS NUMERIC(18,2)), COUNT(DISTINCT d.idf_periodo_mensual) FROM "
                                 "documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = "
                                 "d.idf_tipo_de_documento JOIN periodos_mensuales pm ON pm.id_periodo_mensual = "
                                 "d.idf_periodo_mensual JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual "
                                 "WHERE d.idf_empresa = ? AND t.libro = 'C' AND d.estado_del_documento = 'A' AND pa.ano = ?"),
                  {rt::Value(empresa_), rt::Value(std::int32_t(ano_))}, {compras, meses}),
              0);
    const int n = int(meses.int_or(0));
    ASSERT_GT(n, 1);
    EXPECT_EQ(dw.describe("c_" + QString::number(n) + "_t.text").isEmpty(), false);
    EXPECT_EQ(dw.describe("c_" + QString::number(n + 1) + ".name"), "!") << "one column per month with purchases";
    ASSERT_GT(dw.row_count(), 0);
    for (int fila = 1; fila <= dw.row_count(); ++fila) {
        rt::Decimal suma;
        for (int k = 1; k <= n; ++k)
            suma += dw.get_item_decimal(fila, QStringLiteral("c_%1").arg(k)).value_or(0);
        EXPECT_EQ(suma, *dw.get_item_decimal(fila, u"total")) << fila;
    }
    EXPECT_EQ(evaluar(dw, "total_total"), compras.to_string());
    r->close();
}

TEST_F(MotorDeReportesTest, BadParametersAreNamedAndTheFormComesBackWithWhatWasTyped)
{
    struct Caso {
        const char* nombre;
        QMap<QString, QString> tecleado;
        QString mensaje;
    };
    const QString marzo = periodo(3), mayo = periodo(5);
    const Caso casos[] = {
        {"sin periodo inicial", {{"periodo_inicio", QString()}}, QStringLiteral("Falta el periodo inicial")},
        {"rango al revés", {{"periodo_inicio", mayo}, {"periodo_final", marzo}},
         QStringLiteral("El periodo inicial es posterior al final")},
        {"sin nivel", {{"nivel", QString()}}, QStringLiteral("Falta el nivel de las cuentas")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        usuario.aceptar(c.tecleado).box(c.mensaje, 1);
        usuario.aceptar({{"periodo_inicio", marzo}, {"periodo_final", mayo}});
        wr_definido* r = abrir(QStringLiteral("wr_balance_de_saldos"));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(usuario.formas_usadas());
        ASSERT_EQ(usuario.vistos.size(), 2);
        for (auto it = c.tecleado.begin(); it != c.tecleado.end(); ++it)
            if (!it.value().isEmpty()) {
                EXPECT_EQ(usuario.vistos[1].value(it.key()), it.value()) << "the form again, as typed";
            }
        EXPECT_GT(r->dw_1()->row_count(), 0);
        r->close();
    }
}

TEST_F(MotorDeReportesTest, AReportThatMayNotOpenSaysWhyAndLeavesNoSheet)
{
    struct Caso {
        const char* nombre;
        QString clase;
        QString empresa;
        QString usuario;
        QString lado;
        QString mensaje; // "" : cancelled, silently
    };
    const Caso casos[] = {
        {"sin empresa", "wr_balance_de_saldos", "", "admin", "", "Debe seleccionar una empresa para ver este reporte."},
        {"sin lado", "wr_auxiliar_cxx", empresa_, "admin", "", "Este reporte debe abrirse desde Cuentas por pagar o Cuentas por cobrar"},
        {"otro lado", "wr_auxiliar_cxx", empresa_, "admin", "X", "Este reporte debe abrirse desde Cuentas por pagar o Cuentas por cobrar"},
        {"sin derecho", "wr_listado_empresas", empresa_, "contador", "", "Este reporte es solo para el administrador"},
        {"cancelado", "wr_libro_diario_V190124", empresa_, "admin", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        qz::gs_empresa = c.empresa;
        qz::gs_usuario = c.usuario;
        rt::Application::instance().message().string_parm = c.lado;
        UsuarioDeParametros usuario;
        if (c.mensaje.isEmpty())
            usuario.cancelar();
        else
            usuario.box(c.mensaje, 1);
        const int antes = hojas();
        EXPECT_EQ(abrir(c.clase), nullptr);
        EXPECT_EQ(hojas(), antes);
        EXPECT_TRUE(usuario.all_used() && usuario.formas_usadas());
    }
    // The side code chooses the documents and the title; the all-companies list opens without one.
    qz::gs_empresa = empresa_;
    qz::gs_usuario = QStringLiteral("admin");
    for (const char* lado : {"P", "C"}) {
        rt::Application::instance().message().string_parm = QString::fromLatin1(lado);
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        usuario.aceptar();
        wr_definido* r = abrir(QStringLiteral("wr_auxiliar_cxx"));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->lado(), QString::fromLatin1(lado));
        EXPECT_EQ(r->title(), *lado == 'P' ? "Auxiliar de CxP. Expresado en moneda del documento base"
                                           : "Auxiliar de CxC. Expresado en moneda del documento base");
        r->close();
    }
    qz::gs_empresa.clear();
    UsuarioDeParametros usuario;
    wr_definido* r = abrir(QStringLiteral("wr_listado_empresas"));
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->dw_1()->row_count(), 1);
    r->close();
}

TEST_F(MotorDeReportesTest, RetrieveAsksAgainFromTheLastValuesAndADatabaseErrorKeepsTheReport)
{
    UsuarioDeParametros usuario;
    por_defecto(usuario);
    const QString marzo = periodo(3);
    usuario.aceptar({{"periodo_inicio", marzo}, {"periodo_final", marzo}});
    wr_definido* r = abrir(QStringLiteral("wr_libro_mayor_con_acumulado"));
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    const int filas = dw.row_count();
    ASSERT_GT(filas, 0);
    EXPECT_TRUE(dw.describe("t_parametros.text").contains("Periodo inicial: ")) << dw.describe("t_parametros.text").toStdString();

    struct Caso {
        const char* nombre;
        QMap<QString, QString> tecleado;
        QString mensaje;
        bool vacio;
    };
    const Caso casos[] = {
        // Text is data: a quote changes nothing but the rows found.
        {"comillas", {{"cuenta_inicial", "9' OR '1'='1"}}, QString(), true},
        {"demasiado largo", {{"cuenta_inicial", QString(60, u'1')}}, "Error", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        usuario.aceptar(c.tecleado);
        if (!c.mensaje.isEmpty())
            usuario.box(1);
        r->trigger_event(QStringLiteral("ue_recuperar"));
        rt::Application::process_posted();
        EXPECT_EQ(usuario.vistos.last().value("periodo_inicio"), marzo) << "the form starts from the last values";
        if (!c.mensaje.isEmpty()) {
            ASSERT_FALSE(usuario.boxes().isEmpty());
            EXPECT_EQ(usuario.boxes().last().title, c.mensaje);
            EXPECT_FALSE(usuario.boxes().last().text.isEmpty());
            EXPECT_EQ(hojas(), 1) << "the report stays open";
        }
        if (c.vacio) {
            EXPECT_EQ(dw.row_count(), 0);
            EXPECT_EQ(dw.describe("t_sin_datos.visible"), "1");
        }
    }
    // Cancelling a retrieve keeps what the report shows.
    usuario.cancelar();
    r->trigger_event(QStringLiteral("ue_recuperar"));
    rt::Application::process_posted();
    EXPECT_EQ(hojas(), 1);
    EXPECT_TRUE(usuario.formas_usadas() && usuario.all_used());
    r->close();
}


// The definitions only these tests open, beside the program's, for the time of a test.
class DefinicionesDePrueba {
public:
    DefinicionesDePrueba()
    {
        n_definicion_de_reporte::carpetas() << carpeta_;
        for (const QString& clase : n_definicion_de_reporte::clases())
            if (!rt::ClassRegistry::instance().contains(clase))
                rt::ClassRegistry::instance().register_class(
                    clase, [clase] { return std::unique_ptr<rt::Object>(new wr_definido(clase)); });
    }
    ~DefinicionesDePrueba() { n_definicion_de_reporte::carpetas().removeAll(carpeta_); }

private:
    const QString carpeta_ = QStringLiteral(":/pruebas/definiciones/");
};

// Every key refuses a value it cannot take, naming the definition and the key, before any
// report opens.
TEST(LlavesDeLaDefinicion, ABadValueIsRefusedNamingTheDefinitionAndTheKey)
{
    QTemporaryDir dir;
    n_definicion_de_reporte::carpetas() << dir.path() + u'/';
    const auto quitar = qScopeGuard([&] { n_definicion_de_reporte::carpetas().removeAll(dir.path() + u'/'); });
    const QJsonObject buena{
        {"titulo", "Prueba"},
        {"sql", "prueba.sql"},
        {"parametros", QJsonArray{QJsonObject{{"columna", "nivel"}, {"etiqueta", "Nivel"}},
                                  QJsonObject{{"columna", "archivo"}, {"etiqueta", "Archivo"}}}},
        {"columnas", QJsonArray{QJsonObject{{"nombre", "seccion"}, {"titulo", "Sección"}},
                                QJsonObject{{"nombre", "nombre"}, {"titulo", "Nombre"}},
                                QJsonObject{{"nombre", "oculta"}, {"titulo_oculto", "Oculta"}},
                                QJsonObject{{"nombre", "monto"}, {"tipo", "decimal(2)"}, {"titulo", "Monto"}}}}};
    {
        QFile sql(dir.filePath("prueba.sql"));
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        sql.write("SELECT 1 FROM rdb$database");
    }
    const QJsonObject secciones{{"columna", "seccion"}, {"valores", QJsonArray{"VENTAS", "COSTO"}}, {"texto", "nombre"},
                                {"montos", QJsonArray{"monto"}}};
    const QJsonObject cruzado{{"filas", QJsonArray{"nombre"}}, {"columna", "seccion"}, {"orden", "seccion"}, {"valor", "monto"}};
    struct Caso {
        const char* nombre;
        std::function<void(QJsonObject&)> cambiar;
        const char* mensaje; // "" : it loads
    };
    const auto con = [](const char* llave, const QJsonValue& v) {
        return [llave, v](QJsonObject& o) { o.insert(QLatin1String(llave), v); };
    };
    const auto secciones_con = [&](const char* llave, const QJsonValue& v) {
        return [&secciones, llave, v](QJsonObject& o) {
            QJsonObject s = secciones;
            s.insert(QLatin1String(llave), v);
            o.insert("secciones", s);
        };
    };
    const auto cruzado_con = [&](const char* llave, const QJsonValue& v) {
        return [&cruzado, llave, v](QJsonObject& o) {
            QJsonObject c = cruzado;
            c.insert(QLatin1String(llave), v);
            o.insert("cruzado", c);
        };
    };
    const auto fila = [](const char* despues_de, const char* formula) {
        return QJsonArray{QJsonObject{{"despues_de", despues_de}, {"texto", "Utilidad"}, {"formula", formula}}};
    };
    const Caso casos[] = {
        {"tal cual", [](QJsonObject&) {}, ""},
        {"empresa", con("empresa", "alguna"), "«empresa» es requerida, opcional o ninguna, no «alguna»"},
        {"empresa opcional", con("empresa", "opcional"), ""},
        {"lado", con("lado", "X"), "«lado» es ninguno, requerido, P o C, no «X»"},
        {"lado fijo", con("lado", "C"), ""},
        {"derecho", con("derecho", "root"), "«derecho» es ninguno, administrador o soporte, no «root»"},
        {"paso", con("posteriores", QJsonArray{QJsonObject{{"paso", "sumar"}, {"parametro", "nivel"}}}),
         "«posteriores» no tiene el paso «sumar»"},
        {"paso sin nivel", con("posteriores", QJsonArray{QJsonObject{{"paso", "cortar_nivel"}, {"parametro", "archivo"}}}),
         "el paso «cortar_nivel» toma su nivel de un parámetro de nivel («parametro») o de un número («nivel»)"},
        {"paso con nivel fijo", con("posteriores", QJsonArray{QJsonObject{{"paso", "podar_nivel"}, {"nivel", 2}}}), ""},
        {"totalizar sin sus columnas",
         con("posteriores", QJsonArray{QJsonObject{{"paso", "totalizar_niveles"}, {"parametro", "nivel"}}}),
         "el paso «totalizar_niveles» necesita la columna «cuenta»"},
        {"sangria oculta",
         [](QJsonObject& o) {
             QJsonArray c = o.value("columnas").toArray();
             QJsonObject x = c[2].toObject();
             x.insert("sangria", "1");
             c[2] = x;
             o.insert("columnas", c);
         },
         "«sangria» de «oculta» es solo para una columna a la vista"},
        {"secciones", secciones_con("filas", fila("COSTO", "VENTAS - COSTO")), ""},
        {"formula de otra seccion", secciones_con("filas", fila("COSTO", "VENTAS - OTRA")),
         "«formula» de «Utilidad» nombra «OTRA», que no es una sección ni una fila anterior"},
        {"formula que multiplica", secciones_con("filas", fila("COSTO", "VENTAS * 2")),
         "«formula» de «Utilidad» no es una suma o resta de secciones"},
        {"despues de otra", secciones_con("filas", fila("OTRA", "VENTAS")), "«despues_de» de «Utilidad» no es una de sus secciones"},
        {"base", secciones_con("porcentaje", QJsonObject{{"base", "NADA"}}),
         "«base» del «porcentaje» no es una sección ni una fila calculada"},
        {"montos", secciones_con("montos", QJsonArray{"falta"}), "«secciones» nombra «falta», que no es una columna de su SQL"},
        {"cruzado", con("cruzado", cruzado), ""},
        {"medida", cruzado_con("valores", QJsonArray{QJsonObject{{"columna", "falta"}}}),
         "«valores» de «cruzado» nombra «falta», que no es una columna de su SQL"},
        {"total del ultimo", cruzado_con("total", "ultimo"), ""},
        {"total de otra clase", cruzado_con("total", "promedio"), "«total» de «cruzado» es true, false o \"ultimo\""},
        {"porcentaje de nada",
         cruzado_con("calculadas", QJsonArray{QJsonObject{{"titulo", "%"}, {"porcentaje_de", "falta"}}}),
         "«porcentaje_de» de «%» no es una de sus medidas"},
        {"calculada de nada", cruzado_con("calculadas", QJsonArray{QJsonObject{{"titulo", "Neto"}, {"formula", "monto - x"}}}),
         "«formula» de «Neto» nombra «x», que no es una de sus medidas"},
        {"grupo fuera de las filas",
         [&](QJsonObject& o) {
             o.insert("cruzado", cruzado);
             o.insert("grupos", QJsonArray{QJsonObject{{"por", QJsonArray{"monto"}}}});
         },
         "«grupos» de un cruzado agrupa por «monto», que no es de sus «filas»"},
        {"archivo", con("archivo", QJsonObject{{"tabla", "documentos_sat"}, {"columnas", QJsonObject{{"Monto", "monto"}}}}), ""},
        {"tabla", con("archivo", QJsonObject{{"tabla", "x; DROP TABLE y"}, {"columnas", QJsonObject{{"Monto", "monto"}}}}),
         "«tabla» de «archivo» no es el nombre de una tabla"},
        {"archivo sin columnas", con("archivo", QJsonObject{{"tabla", "documentos_sat"}}), "«archivo» no dice sus «columnas»"},
        {"titulo", con("titulo", "Al {periodo_final}"), "«{periodo_final}» en un título no es uno de sus parámetros"},
        {"anterior", con("titulo", "{nivel-1}"), "«{nivel-1}»: solo un periodo o un año tiene uno anterior"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QJsonObject o = buena;
        c.cambiar(o);
        QFile f(dir.filePath("wr_prueba.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
        f.close();
        QString error;
        const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_prueba"), &error);
        if (*c.mensaje == 0) {
            EXPECT_TRUE(d) << error.toStdString();
        } else {
            EXPECT_FALSE(d);
            EXPECT_EQ(error, QStringLiteral("«wr_prueba»: ") + QString::fromUtf8(c.mensaje));
        }
    }
    // An expression is checked against the columns when the report is laid out.
    QJsonObject o = buena;
    o.insert("negrita", "monto > > 1");
    QFile f(dir.filePath("wr_prueba.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson());
    f.close();
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_prueba"));
    ASSERT_TRUE(d);
    QString error;
    EXPECT_FALSE(n_generador_de_reporte::generar(*d, {}, {}, &error));
    EXPECT_TRUE(error.startsWith("«wr_prueba»: «negrita» no se entiende")) << error.toStdString();
}

TEST(LlavesDeLaDefinicion, AnSqlFileTakesTheBlocksItIncludesAndAMissingOneIsNamed)
{
    QTemporaryDir dir;
    n_definicion_de_reporte::carpetas() << dir.path() + u'/';
    const auto quitar = qScopeGuard([&] { n_definicion_de_reporte::carpetas().removeAll(dir.path() + u'/'); });
    const auto escribir = [&](const char* nombre, const QByteArray& texto) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escribir("parte.sql", "-- a block\nFROM rdb$database\n  -- incluye: otra.sql\n");
    escribir("otra.sql", "WHERE 1 = 1");
    escribir("prueba.sql", "SELECT 1 AS uno\n    -- incluye: parte.sql\n");
    escribir("rota.sql", "SELECT 1 AS uno\n-- incluye: falta.sql\n");
    const QJsonObject o{{"titulo", "Prueba"}, {"sql", "prueba.sql"},
                        {"columnas", QJsonArray{QJsonObject{{"nombre", "uno"}, {"tipo", "long"}}}}};
    QString error;
    const auto d = n_definicion_de_reporte::de_json(QStringLiteral("wr_prueba"), o, &error);
    ASSERT_TRUE(d) << error.toStdString();
    EXPECT_EQ(d->sql, QStringLiteral("SELECT 1 AS uno\n-- a block\nFROM rdb$database\nWHERE 1 = 1"));

    QJsonObject rota = o;
    rota.insert("sql", "rota.sql");
    EXPECT_FALSE(n_definicion_de_reporte::de_json(QStringLiteral("wr_prueba"), rota, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no se encuentra falta.sql"))) << error.toStdString();
}

TEST(LlavesDeLaDefinicion, AFormulaIsASumOrDifferenceOfNames)
{
    const auto texto = [](const QString& f) {
        const auto leida = n_definicion_de_reporte::leer_formula(f);
        if (!leida)
            return QStringLiteral("no");
        QStringList partes;
        for (const auto& t : *leida)
            partes << (t.signo > 0 ? u'+' : u'-') + t.nombre;
        return partes.join(u' ');
    };
    EXPECT_EQ(texto("VENTAS - COSTO"), "+VENTAS -COSTO");
    EXPECT_EQ(texto(" -a+b_2 -  c "), "-a +b_2 -c");
    for (const char* malo : {"", "a b", "a * b", "a -", "(a)", "a + + b"})
        EXPECT_EQ(texto(QString::fromLatin1(malo)), "no") << malo;
}

// The cross-tab's measures under each heading: retrieved, computed from those before, and a
// share of the base group's subtotal or of the column's total.
TEST(GiroDeUnCruzado, SeveralMeasuresComputedColumnsAndPercentagesOfABase)
{
    const QJsonObject o{{"name", "d_origen"},
                        {"columns", QJsonArray{QJsonObject{{"name", "grupo"}, {"dbname", "grupo"}, {"type", "char(20)"}},
                                               QJsonObject{{"name", "fila"}, {"dbname", "fila"}, {"type", "char(20)"}},
                                               QJsonObject{{"name", "mes"}, {"dbname", "mes"}, {"type", "long"}},
                                               QJsonObject{{"name", "debe"}, {"dbname", "debe"}, {"type", "decimal(2)"}},
                                               QJsonObject{{"name", "haber"}, {"dbname", "haber"}, {"type", "decimal(2)"}}}}};
    rt::DataStore ds;
    ds.create(rt::DwDefinition::from_json(QJsonDocument(o).toJson()));
    const std::tuple<const char*, const char*, int, const char*, const char*> filas[] = {
        {"ING", "a", 1, "0", "300"}, {"ING", "b", 1, "0", "100"}, {"GAS", "c", 1, "50", "0"},
        {"ING", "a", 2, "0", "0"},   {"GAS", "c", 2, "20", "5"},
    };
    for (const auto& [grupo, fila, mes, debe, haber] : filas) {
        const int r = ds.insert_row(0);
        ds.set_item(r, u"grupo", rt::Value(QString::fromLatin1(grupo)));
        ds.set_item(r, u"fila", rt::Value(QString::fromLatin1(fila)));
        ds.set_item(r, u"mes", rt::Value(std::int32_t(mes)));
        ds.set_item(r, u"debe", rt::Value(*rt::Decimal::parse(QString::fromLatin1(debe))));
        ds.set_item(r, u"haber", rt::Value(*rt::Decimal::parse(QString::fromLatin1(haber))));
    }
    using M = n_definicion_de_reporte::Medida;
    n_definicion_de_reporte::Cruzado c{{"grupo", "fila"}, "mes", "mes", {}};
    c.medidas = {M{"debe", "Debe", {}, {}, {}}, M{"haber", "Haber", {}, {}, {}},
                 M{"neto", "Neto", *n_definicion_de_reporte::leer_formula("haber - debe"), {}, {}},
                 M{"p", "% ingresos", {}, "neto", "ING"}, M{"q", "% del mes", {}, "debe", {}}};
    const auto g = n_generador_de_reporte::girar(ds, c, "grupo");
    ASSERT_TRUE(g.error.isEmpty());
    EXPECT_EQ(g.medidas, 5);
    ASSERT_EQ(g.claves.size(), 3);
    const auto celda = [&](int fila, int columna, int medida) {
        return g.valores[fila][columna * g.medidas + medida].normalized().to_string();
    };
    // Row c (GAS): month 1 neto -50 over income 400 -> -12.5 %; month 2: -15 over 0 -> 0.
    EXPECT_EQ(celda(2, 0, 2), "-50");
    EXPECT_EQ(celda(2, 0, 3), "-12.5");
    EXPECT_EQ(celda(2, 1, 3), "0") << "a zero base gives no percentage";
    EXPECT_EQ(celda(0, 0, 3), "75");
    EXPECT_EQ(celda(2, 2, 2), "-65") << "the total column's neto is its own";
    EXPECT_EQ(celda(2, 2, 3), "-16.25") << "-65 over the 400 of income";
    EXPECT_EQ(celda(2, 0, 4), "100") << "all of month 1's debits";
    EXPECT_EQ(n_generador_de_reporte::columna_cruzada(2, 3, 5, 2), "total_4");
    EXPECT_EQ(n_generador_de_reporte::columna_cruzada(0, 0, 1, 2), "c_1");
}

TEST_F(MotorDeReportesTest, TheRollUpStepIsTheViewersAndNamesIndentAndBoldByLevel)
{
    DefinicionesDePrueba pruebas;
    QString mascara;
    ASSERT_EQ(conexion_.transaction()->select_into(QStringLiteral("SELECT mascara_cuenta FROM empresas WHERE id_empresa = ?"),
                                                   {rt::Value(empresa_)}, {mascara}),
              0);
    n_empresa_actual::Datos datos;
    datos.empresa = empresa_;
    datos.mascara_cuenta = mascara;
    n_empresa_actual::instance().establecer(datos);
    ASSERT_GE(qz::gi_niveles_cuenta, 3);
    const int desde = ano_ * 100 + 3, hasta = ano_ * 100 + 9;
    for (const int nivel : std::initializer_list<int>{1, 2, qz::gi_niveles_cuenta}) {
        SCOPED_TRACE(nivel);
        UsuarioDeParametros usuario;
        por_defecto(usuario);
        usuario.aceptar({{"periodo_inicio", periodo(3)}, {"periodo_final", periodo(9)}, {"nivel", QString::number(nivel)}});
        wr_definido* r = abrir(QStringLiteral("wr_prueba_niveles"));
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        ASSERT_GT(dw.row_count(), 0);
        // Each row's figures are its subtree's lines; parents come before their children.
        QString previa;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString cuenta = dw.get_item_string(f, u"cuenta");
            EXPECT_LE(dw.get_item(f, u"nivel_de_la_cuenta").int_or(99), nivel);
            EXPECT_LT(previa, cuenta);
            previa = cuenta;
            rt::Decimal neto(0), anterior(0);
            for (const Linea& l : lineas())
                if (l.cuenta == cuenta || l.cuenta.startsWith(cuenta + u'.')) {
                    if (l.orden < desde) {
                        anterior += l.debe - l.haber;
                    } else if (l.orden <= hasta) {
                        neto += l.debe - l.haber;
                    }
                }
            const rt::Decimal debe = *dw.get_item_decimal(f, u"debe"), haber = *dw.get_item_decimal(f, u"haber");
            EXPECT_EQ((debe - haber).rescaled(2).to_string(), neto.rescaled(2).to_string()) << cuenta.toStdString();
            EXPECT_EQ(dw.get_item_decimal(f, u"saldo_Anterior")->rescaled(2).to_string(), anterior.rescaled(2).to_string())
                << cuenta.toStdString();
            if (nivel < qz::gi_niveles_cuenta && dw.get_item(f, u"nivel_de_la_cuenta").int_or(0) < nivel) {
                EXPECT_TRUE(debe.is_zero() || haber.is_zero()) << "a parent holds its net on one side";
            }
        }
        // The name moves right a step per level, and level 1 is bold.
        const auto nombres = dibujos(dw, "nombre_de_la_cuenta");
        ASSERT_FALSE(nombres.isEmpty());
        double x_nivel_1 = -1;
        int sangrias = 0;
        for (auto it = nombres.begin(); it != nombres.end(); ++it) {
            const int n = int(dw.get_item(it.key(), u"nivel_de_la_cuenta").int_or(0));
            EXPECT_EQ(it.value().font.bold(), n == 1);
            EXPECT_EQ(dibujos(dw, "cuenta").value(it.key()).font.bold(), n == 1) << "the whole row";
            if (n == 1) {
                x_nivel_1 = it.value().rect.x();
            } else if (x_nivel_1 >= 0) {
                EXPECT_NEAR(it.value().rect.x() - x_nivel_1, (n - 1) * 60 * 7.0 / 32.0, 1.0);
                ++sangrias;
            }
        }
        EXPECT_EQ(sangrias > 0, nivel > 1) << "every level from 1 down to the one chosen";
        const QStringList cortados = textos_cortados(dw);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.value(0).toStdString();
        r->close();
    }
    n_empresa_actual::instance().establecer({});
}

TEST_F(MotorDeReportesTest, AStatementPutsComputedRowsAfterTheirSectionsWithPercentagesOfSales)
{
    DefinicionesDePrueba pruebas;
    // Sums per classification of the year's lines, from the raw lines.
    QHash<QString, int> clase;
    {
        rt::Statement st(*conexion_.transaction(),
                         QStringLiteral("SELECT c.cuenta, t.clasificacion FROM cuentas_contables c JOIN tipos_de_cuenta t "
                                        "ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta WHERE c.idf_empresa = ?"));
        ASSERT_EQ(st.open({rt::Value(empresa_)}), 0);
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            clase.insert(fila[0].to_string(), int(fila[1].int_or(0)));
    }
    QMap<int, rt::Decimal> suma;
    for (const Linea& l : lineas())
        if (l.orden >= ano_ * 100 + 1 && l.orden <= ano_ * 100 + 12) {
            const int k = clase.value(l.cuenta);
            suma[k] += k == 4 ? l.haber - l.debe : l.debe - l.haber;
        }
    ASSERT_FALSE(suma.value(4).is_zero());
    UsuarioDeParametros usuario;
    por_defecto(usuario);
    usuario.aceptar();
    wr_definido* r = abrir(QStringLiteral("wr_prueba_estado_de_resultados"));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(usuario.boxes().isEmpty());
    rt::DataWindow& dw = *r->dw_1();
    rt::Value enero, diciembre;
    conexion_.transaction()->select_into(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                                         {rt::Value(periodo(1))}, {enero});
    conexion_.transaction()->select_into(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                                         {rt::Value(periodo(12))}, {diciembre});
    EXPECT_EQ(r->title(), QStringLiteral("Estado de resultados de %1 a %2").arg(enero.to_string().trimmed(),
                                                                                diciembre.to_string().trimmed()));
    EXPECT_EQ(dw.describe("t_titulo.text"), r->title());
    struct Esperada {
        QString texto;
        rt::Decimal monto;
    };
    const rt::Decimal ventas = suma.value(4), costo = suma.value(5), gastos = suma.value(6);
    const QList<Esperada> esperadas = {{"Total ventas", ventas},
                                       {"Total costo de ventas", costo},
                                       {"Utilidad bruta", ventas - costo},
                                       {"Total gastos", gastos},
                                       {"Utilidad de operación", ventas - costo - gastos}};
    QList<Esperada> vistas;
    const QStringList orden = {"VENTAS", "COSTO", "GASTOS"};
    int seccion_previa = 0;
    const auto bold = dibujos(dw, "nombre");
    for (int f = 1; f <= dw.row_count(); ++f) {
        const bool calculada = dw.get_item(f, u"fila_calculada").int_or(-1) == 1;
        const int seccion = int(orden.indexOf(dw.get_item_string(f, u"seccion").trimmed()));
        EXPECT_GE(seccion, seccion_previa) << "computed rows follow their section's rows";
        seccion_previa = seccion;
        const rt::Decimal monto = *dw.get_item_decimal(f, u"monto");
        EXPECT_TRUE(*dw.get_item_decimal(f, u"monto_pct") == (monto * rt::Decimal(100) / ventas).round(4))
            << dw.get_item_decimal(f, u"monto_pct")->to_string().toStdString();
        if (bold.contains(f)) {
            EXPECT_EQ(bold.value(f).font.bold(), calculada);
        }
        if (calculada)
            vistas << Esperada{dw.get_item_string(f, u"nombre"), monto};
    }
    ASSERT_EQ(vistas.size(), esperadas.size());
    for (int i = 0; i < vistas.size(); ++i) {
        EXPECT_EQ(vistas[i].texto, esperadas[i].texto);
        EXPECT_TRUE(vistas[i].monto == esperadas[i].monto)
            << vistas[i].texto.toStdString() << ": " << vistas[i].monto.to_string().toStdString();
    }
    EXPECT_EQ(dw.describe("monto_pct_t.text"), "% de ventas");
    const QStringList cortados = textos_cortados(dw);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.value(0).toStdString();
    r->close();
}

// A section without rows still has its computed rows, at its place among the sections.
TEST_F(MotorDeReportesTest, ASectionWithoutRowsCountsZeroAtItsPlace)
{
    DefinicionesDePrueba pruebas;
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_prueba_estado_de_resultados"));
    ASSERT_TRUE(d);
    rt::DataStore origen;
    origen.create(n_generador_de_reporte::generar_origen(*d));
    for (const auto& [seccion, monto] : {std::pair{"VENTAS", "200"}, {"GASTOS", "30"}}) {
        const int r = origen.insert_row(0);
        origen.set_item(r, u"seccion", rt::Value(QString::fromLatin1(seccion)));
        origen.set_item(r, u"nombre", rt::Value(QStringLiteral("Cuenta")));
        origen.set_item(r, u"monto", rt::Value(*rt::Decimal::parse(QString::fromLatin1(monto))));
    }
    rt::DataStore destino;
    destino.create(n_generador_de_reporte::generar(*d, {}));
    EXPECT_TRUE(n_generador_de_reporte::seccionar(origen, *d, destino).isEmpty());
    QStringList filas;
    for (int f = 1; f <= destino.row_count(); ++f)
        filas << destino.get_item_string(f, u"nombre") + u' ' + destino.get_item_decimal(f, u"monto")->to_string() + u' ' +
                     destino.get_item_decimal(f, u"monto_pct")->normalized().to_string();
    EXPECT_EQ(filas, (QStringList{"Cuenta 200.00 100", "Total ventas 200.00 100", "Total costo de ventas 0.00 0",
                                  "Utilidad bruta 200.00 100", "Cuenta 30.00 15", "Total gastos 30.00 15",
                                  "Utilidad de operación 170.00 85"}));
}

TEST_F(MotorDeReportesTest, ACrossTabWithSeveralMeasuresGroupsAndComputedColumnsAddsUp)
{
    DefinicionesDePrueba pruebas;
    UsuarioDeParametros usuario;
    por_defecto(usuario);
    usuario.aceptar({{"periodo_inicio", periodo(1)}, {"periodo_final", periodo(3)}});
    wr_definido* r = abrir(QStringLiteral("wrc_prueba_cargos_y_abonos"));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(usuario.boxes().isEmpty());
    rt::DataWindow& dw = *r->dw_1();
    ASSERT_GT(dw.row_count(), 0);
    const auto decimal = [&](int f, const QString& c) { return dw.get_item_decimal(f, c).value_or(rt::Decimal(-999)); };
    // Under each month: charges, credits, net, share of the month's charges; then the totals.
    rt::Decimal debe(0), haber(0);
    for (const Linea& l : lineas())
        if (l.orden >= ano_ * 100 + 1 && l.orden <= ano_ * 100 + 3)
            debe += l.debe, haber += l.haber;
    rt::Decimal total_debe(0), total_haber(0), porcentajes(0);
    for (int f = 1; f <= dw.row_count(); ++f) {
        rt::Decimal suma(0);
        for (int k = 1; k <= 3; ++k) {
            const QString c = QStringLiteral("c_%1_").arg(k);
            EXPECT_EQ((decimal(f, c + u'1') - decimal(f, c + u'2')).to_string(), decimal(f, c + u'3').to_string());
            suma += decimal(f, c + u'1');
        }
        EXPECT_EQ(suma.to_string(), decimal(f, "total_1").to_string());
        total_debe += decimal(f, "total_1");
        total_haber += decimal(f, "total_2");
        porcentajes += decimal(f, "total_4");
    }
    EXPECT_EQ(total_debe.to_string(), debe.to_string());
    EXPECT_EQ(total_haber.to_string(), haber.to_string());
    EXPECT_NEAR(porcentajes.to_double(), 100.0, 0.01);
    // The headings: the month over its measures.
    rt::Value enero;
    conexion_.transaction()->select_into(QStringLiteral("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                                         {rt::Value(periodo(1))}, {enero});
    EXPECT_EQ(dw.describe("c_1_1_e.text"), enero.to_string().trimmed());
    EXPECT_EQ(dw.describe("c_1_1_t.text"), "Cargos");
    EXPECT_EQ(dw.describe("c_1_4_t.text"), "% cargos");
    EXPECT_EQ(dw.describe("total_1_e.text"), "Total");
    // A group's subtotal is the sum of its rows.
    const QString grupo = dw.get_item_string(1, u"grupo");
    rt::Decimal del_grupo(0);
    for (int f = 1; f <= dw.row_count() && dw.get_item_string(f, u"grupo") == grupo; ++f)
        del_grupo += decimal(f, "total_1");
    EXPECT_EQ(*rt::Decimal::parse(evaluar(dw, "compute_total_1_1").remove(u',')), del_grupo);
    EXPECT_EQ(evaluar(dw, "compute_pie_1"), QStringLiteral("Total ") + grupo);
    const QStringList cortados = textos_cortados(dw);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.size() << " cut, e.g. " << cortados.value(0).toStdString();
    // The headings, subtotals and totals fit their columns too.
    const rt::DwLayout& l = dw.layout();
    for (const rt::DwPrimitive& p : l.page_primitives(0, rt::DwLayout::paper(dw.definition()), *dw.rows_context(&l), {}))
        if (p.kind == rt::DwPrimitive::Kind::Text && p.object_type != u"column" && !p.object.startsWith(u"t_") &&
            p.object != u"compute_pagina") {
            EXPECT_LE(rt::DwTextWrap(p.font, p.rect.width()).advance(p.text), p.rect.width() - 4) << p.text.toStdString();
        }
    QTemporaryDir dir;
    EXPECT_EQ(dw.save_as(dir.filePath("cruzado.pdf"), rt::DataWindow::PDF), 1);
    EXPECT_EQ(paginas_del_pdf(dir.filePath("cruzado.pdf")), dw.page_count());
    r->close();
}

TEST_F(MotorDeReportesTest, AFileReadBeforeTheQueryFillsItsTableAndABadRowIsNamed)
{
    DefinicionesDePrueba pruebas;
    QTemporaryDir dir;
    const QString xls = dir.filePath("documentos.xls");
    ASSERT_TRUE(QFile::copy(":/pruebas/definiciones/documentos_sat.xls", xls));
    const QString xlsx = dir.filePath("documentos.xlsx");
    {
        qz::LibroXlsx libro(dir.filePath("hoja.xml"), "SAT");
        ASSERT_TRUE(libro.encabezados({"monto (gtq)", "Serie", "Número", "NIT del emisor", "Fecha de emisión", "Otra"}));
        const auto fila = [&](const char* monto, const char* serie, const char* numero, const char* nit, const QDate& fecha) {
            return libro.fila({rt::Value(*rt::Decimal::parse(QString::fromLatin1(monto))), rt::Value(QString::fromLatin1(serie)),
                               rt::Value(QString::fromLatin1(numero)), rt::Value(QString::fromLatin1(nit)), rt::Value(fecha),
                               rt::Value(QStringLiteral("x"))});
        };
        ASSERT_TRUE(fila("1160.10", "A", "1001", "1234567-8", QDate(2025, 1, 15)));
        ASSERT_TRUE(fila("0.07", "B", "77", "CF", QDate(2025, 2, 3)));
        ASSERT_TRUE(fila("123456789.12", "A", "1002", "1234567-8", QDate(2025, 3, 31)));
        QString error;
        ASSERT_TRUE(libro.terminar(xlsx, &error)) << error.toStdString();
    }
    const auto escribir = [&](const char* nombre, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString csv = escribir("documentos.csv", "Reporte de la SAT;;;;\n"
                                                   "Serie;N\xc3\xbamero;NIT del emisor;Fecha de emisi\xc3\xb3n;Monto (GTQ)\n"
                                                   "A;1001;1234567-8;15/01/2025;\"1,160.10\"\n"
                                                   "B;77;CF;2025-02-03;0.07\n"
                                                   ";;;;\n"
                                                   "A;1002;1234567-8;31/03/2025;123456789.12\n");
    const QString sin_nit = escribir("sin_nit.csv", "Serie,N\xc3\xbamero,Fecha de emisi\xc3\xb3n,Monto (GTQ)\nA,1,2025-01-01,1\n");
    const QString malo = escribir("malo.csv", "Serie,N\xc3\xbamero,NIT del emisor,Fecha de emisi\xc3\xb3n,Monto (GTQ)\n"
                                              "A,1,1-1,2025-01-01,10.00\nA,2,1-1,2025-01-02,abc\n");
    const QString fecha_mala = escribir("fecha.csv", "Serie,N\xc3\xbamero,NIT del emisor,Fecha de emisi\xc3\xb3n,Monto (GTQ)\n"
                                                     "A,1,1-1,31/02/2025,10.00\n");
    const QString dano = escribir("danado.xlsx", QByteArray("PK\x03\x04") + QByteArray(200, 'x'));
    const QString centavos = escribir("centavos.csv", "Serie,N\xc3\xbamero,NIT del emisor,Fecha de emisi\xc3\xb3n,Monto (GTQ)\n"
                                                      "A,1,1-1,2025-01-01,10.0015\n");
    // As a spreadsheet set to the decimal comma saves it: semicolons, Windows-1252, "#.##0,00".
    const QString excel = escribir("excel.csv", "Serie;N\xfamero;NIT del emisor;Fecha de emisi\xf3n;Monto (GTQ)\r\n"
                                                "A;1001;1234567-8;15/01/2025;1.160,10\r\n"
                                                "B;77;CF;03/02/2025;0,07\r\n"
                                                "A;1002;1234567-8;31/03/2025;123.456.789,12\r\n");
    // The same with "#.##0": no amount says whether its point groups thousands.
    const QString sin_decimales = escribir("sin_decimales.csv", "Serie;N\xfamero;NIT del emisor;Fecha de emisi\xf3n;Monto (GTQ)\r\n"
                                                                "A;1001;1234567-8;15/01/2025;1.160\r\n"
                                                                "B;77;CF;03/02/2025;0\r\n");
    struct Caso {
        QString archivo;
        QString mensaje; // "" : read
    };
    const Caso casos[] = {
        {xls, ""},
        {xlsx, ""},
        {csv, ""},
        {excel, ""},
        {sin_nit, "El archivo «sin_nit.csv» no tiene las columnas «NIT del emisor»."},
        {malo, "Fila 3 del archivo «malo.csv»: «abc» en la columna «Monto (GTQ)» no es un número."},
        {fecha_mala, "Fila 2 del archivo «fecha.csv»: «31/02/2025» en la columna «Fecha de emisión» no es una fecha."},
        {centavos, "Fila 2 del archivo «centavos.csv»: «10.0015» en la columna «Monto (GTQ)» tiene más de 2 decimales."},
        {sin_decimales, "Fila 2 del archivo «sin_decimales.csv»: «1.160» en la columna «Monto (GTQ)» se lee de dos maneras, "
                        "1.16 o 1160"},
        {dano, "El archivo «danado.xlsx» no es un libro de Excel que se pueda leer."},
        {dir.filePath("no_existe.xls"), "No se puede abrir el archivo «" + dir.filePath("no_existe.xls")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo.toStdString());
        UsuarioDeParametros usuario;
        usuario.aceptar({{"archivo", c.archivo}});
        if (!c.mensaje.isEmpty()) {
            usuario.box(1);
            usuario.cancelar();
        }
        wr_definido* r = abrir(QStringLiteral("wr_prueba_documentos_sat"));
        if (c.mensaje.isEmpty()) {
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(usuario.boxes().isEmpty());
            rt::DataWindow& dw = *r->dw_1();
            ASSERT_EQ(dw.row_count(), 3);
            QStringList filas;
            for (int f = 1; f <= 3; ++f)
                filas << QStringList{dw.get_item_string(f, u"serie"), dw.get_item_string(f, u"numero"),
                                     dw.get_item_string(f, u"nit"), dw.get_item(f, u"fecha").to_date()->toString(Qt::ISODate),
                                     dw.get_item_decimal(f, u"monto")->to_string()}
                             .join(u' ');
            EXPECT_EQ(filas, (QStringList{"A 1001 1234567-8 2025-01-15 1160.10", "B 77 CF 2025-02-03 0.07",
                                          "A 1002 1234567-8 2025-03-31 123456789.12"}));
            r->close();
            continue;
        }
        // The message, and the form comes back with the file; cancelled, nothing opens.
        EXPECT_EQ(r, nullptr);
        EXPECT_TRUE(usuario.formas_usadas());
        ASSERT_EQ(usuario.vistos.size(), 2);
        EXPECT_EQ(usuario.vistos.last().value("archivo"), c.archivo);
        ASSERT_FALSE(usuario.boxes().isEmpty());
        EXPECT_TRUE(usuario.boxes().first().text.startsWith(c.mensaje)) << usuario.boxes().first().text.toStdString();
    }
    // The pre-step writes only into a temporary table, and a bad file leaves it empty.
    rt::Transaction& tr = *conexion_.transaction();
    n_definicion_de_reporte::Archivo a{"archivo", "empresas", {{"Serie", "nombre"}}};
    EXPECT_EQ(n_archivo_de_reporte::cargar(csv, a, tr), "La tabla «empresas» no es una tabla temporal de la base de datos.");
    a = {"archivo", "documentos_sat", {{"Serie", "serie"}, {"Monto (GTQ)", "monto"}}};
    EXPECT_EQ(n_archivo_de_reporte::cargar(csv, a, tr), "");
    rt::Value n;
    tr.select_into("SELECT COUNT(*) FROM documentos_sat", {}, {n});
    EXPECT_EQ(n.int_or(-1), 3);
    EXPECT_FALSE(n_archivo_de_reporte::cargar(malo, a, tr).isEmpty());
    tr.select_into("SELECT COUNT(*) FROM documentos_sat", {}, {n});
    EXPECT_EQ(n.int_or(-1), 0);
}

TEST_F(MotorDeReportesTest, AFixedSideAnOptionalCompanyTheSupportRightAndHeadingsFromTheParameters)
{
    DefinicionesDePrueba pruebas;
    rt::Transaction& tr = *conexion_.transaction();
    ASSERT_EQ(tr.execute("INSERT INTO usuarios (id_usuario, password) VALUES ('contador', 'x')"), 0);
    ASSERT_EQ(tr.execute("INSERT INTO usuarios (id_usuario, password) VALUES ('soporte', 'x')"), 0);
    ASSERT_EQ(tr.execute("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'contador', '2')", {empresa_}), 0);
    ASSERT_EQ(tr.execute("INSERT INTO derechos (idf_empresa, idf_usuario, derecho) VALUES (?, 'soporte', '9')", {empresa_}), 0);
    rt::Value ano, nombre, anterior;
    ASSERT_EQ(tr.select_into("SELECT id_periodo_anual, nombre FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?",
                             {empresa_, std::int32_t(ano_)}, {ano, nombre}),
              0);
    tr.select_into("SELECT nombre FROM periodos_anuales WHERE idf_empresa = ? AND ano = ?", {empresa_, std::int32_t(ano_ - 1)},
                   {anterior});
    rt::Value empresas;
    tr.select_into("SELECT COUNT(*) FROM empresas", {}, {empresas});
    struct Caso {
        const char* nombre;
        QString usuario;
        QString empresa;
        QString mensaje; // "" : it opens
        int filas;
    };
    const Caso casos[] = {
        {"admin", "admin", empresa_, "", 1},
        {"derecho 9 en la empresa", "soporte", empresa_, "", 1},
        {"derecho 2", "contador", empresa_, "Este reporte es solo para el administrador", 0},
        {"sin empresa: todas", "admin", "", "", int(empresas.int_or(0))},
        {"derecho 9 sin empresa abierta", "soporte", "", "Este reporte es solo para el administrador", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        qz::gs_usuario = c.usuario;
        qz::gs_empresa = c.empresa;
        rt::Application::instance().message().string_parm = QStringLiteral("C");
        UsuarioDeParametros usuario;
        if (!c.mensaje.isEmpty()) {
            usuario.box(c.mensaje, 1);
            EXPECT_EQ(abrir(QStringLiteral("wr_prueba_comparativo")), nullptr);
            EXPECT_TRUE(usuario.all_used());
            continue;
        }
        usuario.aceptar({{"ano", ano.to_string()}});
        wr_definido* r = abrir(QStringLiteral("wr_prueba_comparativo"));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(usuario.boxes().isEmpty());
        rt::DataWindow& dw = *r->dw_1();
        EXPECT_EQ(dw.row_count(), c.filas);
        EXPECT_EQ(r->lado(), "P") << "the class's own side, whatever the message says";
        EXPECT_EQ(dw.get_item_string(1, u"lado"), "P");
        EXPECT_EQ(dw.describe("t_empresa.text"), c.empresa.isEmpty() ? QStringLiteral("Todas las empresas") : nombre_);
        EXPECT_EQ(dw.describe("actual_t.text"), nombre.to_string().trimmed());
        EXPECT_EQ(dw.describe("anterior_t.text"), anterior.is_null() ? QStringLiteral("—") : anterior.to_string().trimmed())
            << "the year before, or a dash";
        EXPECT_EQ(r->title(), QStringLiteral("Movimiento de %1 comparado con %2")
                                  .arg(nombre.to_string().trimmed(), anterior.to_string().trimmed())
                                  .simplified());
        r->close();
    }
    qz::gs_usuario = QStringLiteral("admin");
    qz::gs_empresa = empresa_;
    // A period that many before, across the start of the books: in the company's first year.
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_prueba_estado_de_resultados"));
    ASSERT_TRUE(d);
    std::int32_t primer_ano = 0;
    ASSERT_EQ(tr.select_into("SELECT MIN(ano) FROM periodos_anuales WHERE idf_empresa = ?", {rt::Value(empresa_)}, {primer_ano}), 0);
    rt::Value febrero;
    tr.select_into("SELECT nombre FROM periodos_mensuales WHERE id_periodo_mensual = ?", {rt::Value(periodo(2, primer_ano))}, {febrero});
    const QHash<QString, rt::Value> valores{{"periodo_inicio", rt::Value(periodo(1, primer_ano))},
                                            {"periodo_final", rt::Value(periodo(3, primer_ano))}};
    EXPECT_EQ(wr_definido::con_valores("Antes: {periodo_final-1}", *d, valores), "Antes: " + febrero.to_string().trimmed());
    EXPECT_EQ(wr_definido::con_valores("{periodo_final-1}{periodo_inicio-1}", *d, valores), febrero.to_string().trimmed());
    EXPECT_EQ(wr_definido::con_valores("Sin marcas  ", *d, valores), "Sin marcas  ");
}

} // namespace

// Before the form is answered a title that names its values reads as far as its first value,
// without the words that lead to it; an answered one names them all.
TEST(TitulosDeReporte, ReadWithoutTheirValuesUntilTheFormIsAnswered)
{
    const n_definicion_de_reporte d;
    const struct {
        const char* titulo;
        const char* antes;
    } casos[] = {
        {"Estado de cambios en el patrimonio neto de {periodo_inicio} a {periodo_final}", "Estado de cambios en el patrimonio neto"},
        {"Balance General al {periodo_final}", "Balance General"},
        {"Conciliación cuadrática. Operaciones detalladas por documento. {ano}",
         "Conciliación cuadrática. Operaciones detalladas por documento"},
        {"Libro Diario", "Libro Diario"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(wr_definido::con_valores(QString::fromUtf8(c.titulo), d, {}), QString::fromUtf8(c.antes));
    }
}
