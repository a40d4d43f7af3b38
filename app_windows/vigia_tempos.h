#ifndef VESTRANO_VIGIA_TEMPOS_H_
#define VESTRANO_VIGIA_TEMPOS_H_

// Every time the watchman keeps, in one place: its rules (vigia, the
// decision) and its platform (the steps, the waits) read them here, and the
// manual's table of times is held to this file. Seconds as double, unless
// the name's unit says ms. The VESTRANO_VIGIA_*_MS ones are shortened by the
// tests' short build.

// A person's close: input this long before the kiosk went away. Any input
// since the start would not do: on a kiosk in use there always is some.
constexpr double kEntradaAntesDoFim = 5;

// The back-off: the first wait after a failed run, doubling up to the
// last; a run this long that showed its window resets it.
constexpr int kEsperaInicial = 2;
constexpr int kEsperaMaxima = 300;
constexpr double kExecucaoFirme = 60;

// At most this many 2001 warnings in any hour (kHoraDaCota, the span that
// the quota and its summary count over).
constexpr int kAvisosPorHora = 12;
constexpr double kHoraDaCota = 3600;

// A successor took over once it held its edition's names this long; it
// failed if it never took them within the last.
constexpr double kFirmeza = 3;
constexpr double kPassagemMaxima = 60;

// How long nobody must have touched the PC before the kiosk is closed and
// started afresh by the watchman's own choice (new arguments, a browser
// update, the day's renewal).
#ifndef VESTRANO_VIGIA_OCIOSO_MS
#define VESTRANO_VIGIA_OCIOSO_MS 120000
#endif
constexpr double kOciosoParaReabrir = VESTRANO_VIGIA_OCIOSO_MS / 1000.0;

// A minute of the package's Ocioso (the fresh start after a customer):
// shortened by the tests' short build.
#ifndef VESTRANO_VIGIA_MINUTO_MS
#define VESTRANO_VIGIA_MINUTO_MS 60000
#endif
constexpr double kMinutoSemCliente = VESTRANO_VIGIA_MINUTO_MS / 1000.0;

// A removal is acted on once it has lasted this long: a fleet that
// supersedes a package uninstalls it and installs the next in two runs of
// the installer, and between them there is neither file nor key.
constexpr double kConfirmacaoDeRemocao = 30;

// How long a change an installer made is looked at again before it is acted on.
constexpr unsigned kConfirmacao = 1000;
// Window events are the fast path; a look at this interval catches one that
// never came, a minimised kiosk, and what an installer did.
constexpr unsigned kRevisao = 10000;

// A cold Edge on a slow PC takes its time to show its window.
#ifndef VESTRANO_VIGIA_PRAZO_JANELA_MS
#define VESTRANO_VIGIA_PRAZO_JANELA_MS 60000
#endif
constexpr unsigned kPrazoNavegador = VESTRANO_VIGIA_PRAZO_JANELA_MS;
// How long a started browser that has ended is given for its message
// window to appear: Chrome under an administrator's full token starts an
// unelevated copy of itself and ends, and that copy is the kiosk.
constexpr double kToleranciaAposFim = 5;
// How often a step that waits on the platform looks again: for the started
// browser's profile window, for a watchman's end, for a successor.
constexpr unsigned kIntervaloDeProcura = 250;
// Until the kiosk's first window, its windows are looked at this often: a
// window shown is not always an event that reaches us, and its moment is
// recorded.
constexpr unsigned kOlhadaAntesDaJanela = 1000;
// How long a kiosk asked to close is given to end, and a process ended to be gone.
constexpr unsigned kFechamento = 5000;
// How long a successor waits for its predecessor's names, and is waited for.
constexpr double kPassagem = 10;
// In a row of starts that found no browser, how often the wait looks for
// one: a browser's update swaps its file in a moment, and the kiosk is back
// as soon as it is there.
constexpr double kProcuraDoNavegador = 1;

// How often the keyboard hook is put in anew: Windows removes one it found
// too slow without a word, and the keys would reach the page again.
constexpr unsigned kRevisaoDoTeclado = 1000;

// How often the kiosk browser's children are looked for, to follow its page
// processes, and its windows, to close any beside the kiosk's.
constexpr unsigned kBuscaDeRenderizadores = 250;
// How long a window beside the kiosk's, asked to close, is given to go: one
// still there (a page that asks to stay) takes the kiosk with it.
constexpr double kJanelaQueFica = 5;
// How long a browser with no window left is given to end by itself.
constexpr unsigned kFimAposJanela = 3000;
// A session end asked (WM_QUERYENDSESSION) and neither come nor called off
// holds the watchman's starts this long at most: a kiosk gone for good is
// worse than one that reopens during a logoff.
#ifndef VESTRANO_VIGIA_PERGUNTA_MS
#define VESTRANO_VIGIA_PERGUNTA_MS 180000
#endif
constexpr unsigned kPerguntaSemResposta = VESTRANO_VIGIA_PERGUNTA_MS;

#endif  // VESTRANO_VIGIA_TEMPOS_H_
