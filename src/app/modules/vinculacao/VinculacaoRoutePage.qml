import QtQuick
import Tavrik
import Tavrik.Vinculacao

// The pairing screen as this application shows it: its name, logo and background, and failures in
// the error dialog. Its `vinculacaoHandler` is the module's, given when the page is made.
VinculacaoPage {
    title: "Tavrik"
    logo: "qrc:/assets/images/svg/logo_app.svg"
    background: "qrc:/assets/images/svg/background.svg"
    aplicativo: AplicativoVinculadoEnum.tavrik
    primaryColor: AppTheme.primary
    errorColor: AppTheme.error
    errorHandler: function (mensagem, stackTrace) {
        DialogService.errorDialog(mensagem, stackTrace)
    }
}
