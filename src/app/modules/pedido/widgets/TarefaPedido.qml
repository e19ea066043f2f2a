pragma Singleton

import QtQuick
import Tavrik

// Runs the asynchronous callbacks the order screens are given and hands back a Promise. The
// board's operations are QmlTasks that settle with a ResultadoTarefa; a failed one rejects the
// Promise with it. A callback that throws rejects it with a failure of the same form, so the
// screens only ever show `mensagem`.
QtObject {
    function falhou(resultado) {
        return resultado !== null && typeof resultado === "object" && resultado.ok === false
    }

    // A script error as a failure: the message and where it was thrown.
    function falhaDeScript(erro) {
        const comMensagem = erro !== null && typeof erro === "object" && erro.message !== undefined
        return {
            ok: false,
            mensagem: ErrorText.clean(comMensagem ? String(erro.message) : String(erro)),
            pilha: comMensagem && erro.stack !== undefined ? String(erro.stack) : ""
        }
    }

    function _verificar(resultado) {
        return falhou(resultado) ? Promise.reject(resultado) : resultado
    }

    function promessa(valor) {
        if (valor !== null && valor !== undefined && !(valor instanceof Promise)
                && typeof valor.then === "function") {
            return new Promise(function (resolve) { valor.then(resolve) }).then(_verificar)
        }
        return Promise.resolve(valor).then(_verificar)
    }

    // callback(...argumentos) as a Promise; a callback that throws gives a rejected one.
    function executar(callback, ...argumentos) {
        try {
            return promessa(callback(...argumentos))
        } catch (erro) {
            return Promise.reject(falhaDeScript(erro))
        }
    }

    property Component _temporizador: Component {
        Timer {}
    }

    // A Promise that settles after `ms` milliseconds.
    function esperar(ms) {
        return new Promise(function (resolve) {
            const timer = _temporizador.createObject(null, { interval: ms })
            timer.triggered.connect(function () {
                timer.destroy()
                resolve()
            })
            timer.start()
        })
    }

    // Shows a caught failure in the "Ops!" dialog; the Promise settles when it is closed.
    function mostrarErro(erro) {
        const falha = falhou(erro) ? erro : falhaDeScript(erro)
        return new Promise(function (resolve) {
            DialogService.errorDialog(falha.mensagem, falha.pilha).then(resolve)
        })
    }
}
