#include "app/globals.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/MessageObject.h"
#include "dw/view/DataWindow.h"
#include "reportes_de_prueba.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/PrinterSetup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using rt::testing::User;

namespace {

class ImpresionEnElRegistro : public ::testing::Test {
protected:
    void SetUp() override
    {
        registrar_clases_de_prueba();
        w_reporte_de_prueba::filas = 120;
        w_reporte_de_prueba::titulo = QStringLiteral("Saldos de prueba");
        qz::gs_empresa = QStringLiteral("E7");
        rt::log_set_user(QStringLiteral("contador"));
        marco_ = static_cast<w_marco_de_reportes*>(rt::Window::open_instance(std::make_unique<w_marco_de_reportes>()));
        ASSERT_NE(marco_.get(), nullptr);
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        rt::PrinterSetup::printer().setOutputFileName(QString());
        if (w_marco_de_reportes* m = marco_.get())
            m->close();
        rt::Application::process_posted();
        rt::log_set_user(QString());
        qz::gs_empresa.clear();
    }

    rt::WeakRef<w_marco_de_reportes> marco_;
};

} // namespace

// Support reads which report was printed where, which pages and how many copies: one line of
// the log per job, with its time and user; a print the user cancels or the printer refuses
// writes none (its box says what happened).
TEST_F(ImpresionEnElRegistro, CadaTrabajoImpresoEsUnaLineaConReporteDestinoYPaginas)
{
    QTemporaryDir dir;
    struct Caso {
        const char* que;
        double respuesta;  // the print window's answer: 1 prints, 2 cancels
        QString paginas;   // the page range the user typed there
        int copias;
        QString despues;   // what follows the destination; empty: no line
    };
    const QList<Caso> casos = {
        {"todo el reporte", 1, "", 1, ": todas las páginas de %1, 1 copia, empresa E7"},
        {"dos páginas, dos copias", 1, "1-2", 2, ": páginas 1-2 de %1, 2 copias, empresa E7"},
        {"cancelado", 2, "", 1, ""},
        {"páginas que el reporte no tiene", 1, "90-95", 1, ""},
    };
    ASSERT_EQ(marco_->of_abrir_ventana(QStringLiteral("w_reporte_de_prueba")), 1);
    auto* r = dynamic_cast<w_zudevirare_reporte*>(marco_->sheets().value(0));
    ASSERT_NE(r, nullptr);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString salida = dir.filePath(QString::fromUtf8(c.que) + QStringLiteral(".pdf"));
        rt::PrinterSetup::printer().setOutputFileName(salida);
        RegistroDePrueba registro;
        rt::testing::Answers respuestas;
        // The print window writes what the user chose into the report, then answers.
        respuestas.drive(QStringLiteral("w_imprimir_reporte"), [&](rt::Window& w) {
            r->dw_1()->modify(QStringLiteral("datawindow.print.copies=%1").arg(c.copias));
            r->dw_1()->modify(QStringLiteral("datawindow.print.page.range='%1'").arg(c.paginas));
            w.close_with_return(QString());
            rt::Application::instance().message().double_parm = c.respuesta;
        });
        if (c.despues.isEmpty() && c.respuesta == 1)
            respuestas.box(1); // the printer did not take it
        User::click(r->uo_botones()->boton(11));
        rt::Application::process_posted();
        const QString texto = registro.text();
        const QStringList impresos = texto.split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("Imprimió"));
        if (c.despues.isEmpty()) {
            EXPECT_EQ(impresos, QStringList{}) << texto.toStdString();
            continue;
        }
        ASSERT_EQ(impresos.size(), 1) << texto.toStdString();
        EXPECT_TRUE(QFile::exists(salida));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] info: \\[contador\\] (.*)$"))
                .match(impresos[0]);
        ASSERT_TRUE(m.hasMatch()) << impresos[0].toStdString();
        EXPECT_EQ(m.captured(1), QStringLiteral("Imprimió «%1» en el archivo «%2»").arg(r->title(), salida) +
                                     c.despues.arg(r->dw_1()->page_count()));
        EXPECT_GT(r->dw_1()->page_count(), 2);
    }
    r->close();
    rt::Application::process_posted();
}
