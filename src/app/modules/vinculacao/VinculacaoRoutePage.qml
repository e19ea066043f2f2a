import QtQuick
import Tavrik
import Tavrik.Vinculacao

// The pairing screen as this application shows it: its name, logo and background, the module's
// completion handler, and failures in the error dialog.
VinculacaoPage {
    property RouteContext route

    title: "Tavrik"
    logo: "qrc:/assets/images/svg/logo_app.svg"
    background: "qrc:/assets/images/svg/background.svg"
    aplicativo: AplicativoVinculadoEnum.tavrik
    primaryColor: AppTheme.primary
    errorColor: AppTheme.error
    vinculacaoHandler: route ? route.get("VinculacaoConclusaoHandler") : null
    errorHandler: function (mensagem, stackTrace) {
        DialogService.errorDialog(mensagem, stackTrace)
    }
}
