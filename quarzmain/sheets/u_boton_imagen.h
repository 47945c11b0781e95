#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>

// A picture button of the button bars: a picture and a picture for the disabled state, named
// as the program names its pictures (rt::Pictures), a tip text, and its own enabled, visible,
// default-button and two display flags. Every flag reads the button's own setting, whatever
// its bar or window does.
class u_boton_imagen : public QPushButton {
public:
    explicit u_boton_imagen(const QString& nombre, QWidget* parent = nullptr);
    ~u_boton_imagen() override;

    const QString& imagen() const { return imagen_; }
    void set_imagen(const QString& imagen);
    const QString& imagen_deshabilitada() const { return imagen_deshabilitada_; }
    void set_imagen_deshabilitada(const QString& imagen);
    QString tooltip() const { return toolTip(); }
    // The tip also names the button for screen readers: it shows a picture only.
    void set_tooltip(const QString& texto)
    {
        setToolTip(texto);
        setAccessibleName(texto);
    }

    bool habilitado() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void set_habilitado(bool habilitado) { setEnabled(habilitado); }
    bool visible() const { return !isHidden(); }
    void set_visible(bool visible) { setVisible(visible); }

    // The default button of its window: Enter that no control of the window took presses it.
    bool por_omision() const { return isDefault(); }
    void set_por_omision(bool por_omision);
    // Style flag: a flat button, with no frame until the pointer is over it.
    bool plano() const { return isFlat(); }
    void set_plano(bool plano) { setFlat(plano); }
    // Second display flag: the picture at its own size instead of filling the button.
    bool tamano_original() const { return tamano_original_; }
    void set_tamano_original(bool original);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mostrar_imagen();
    void ajustar_tamano_de_imagen();
    QWidget* ventana() const;

    QString imagen_;
    QString imagen_deshabilitada_;
    bool tamano_original_ = false;
    QPointer<QWidget> vigilada_;
};
