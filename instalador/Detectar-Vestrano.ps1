# Vestrano Autoatendimento: how the kiosk fared in the last hours, from the
# watchman's events in the Application log, and whether it is up at all. The
# detection script of an Intune remediation (or of any fleet tool): it prints
# one line for the portal and exits 1 when the kiosk needs a look, else 0:
# - an error event in the last -Horas hours (no browser, a browser that does
#   not start, a kiosk that keeps failing, falls held back from the record),
#   or more than -MaxQuedas falls in them;
# - no watchman in a signed-in user's session, when the package says that
#   there is one (Vigia not 0): ended from the Task Manager, or never started;
# - no kiosk start in the last -HorasSemAbertura hours, on a PC that was on
#   all that time, when the package says that the watchman runs and renews
#   the kiosk every day (Renovar not "nunca"): a PC left at the sign-in
#   screen, a watchman that has found no browser for a day. The renewal
#   comes once a day, at the first quiet moment after its time; 26 hours
#   leave room for that moment and for a clock change.
# Windows PowerShell 5.1 or later, as SYSTEM or as any user. Intune passes
# no parameters: to change a threshold, change its default here.
# ASCII only: PowerShell 5.1 reads a file without a byte-order mark in the
# PC's ANSI code page, so the accented letters are made from their codes.
param([int]$MaxQuedas = 10, [int]$Horas = 24, [double]$HorasSemAbertura = 26)

# Intune runs a script in 32-bit PowerShell unless told otherwise, and there
# HKLM\SOFTWARE is another key (WOW6432Node): the package's key is read by a
# 64-bit PowerShell, started with the same parameters.
if ($env:PROCESSOR_ARCHITEW6432 -eq 'AMD64') {
    & "$env:SystemRoot\sysnative\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -ExecutionPolicy Bypass `
        -File $PSCommandPath -MaxQuedas $MaxQuedas -Horas $Horas -HorasSemAbertura $HorasSemAbertura
    exit $LASTEXITCODE
}

$fonte = 'Vestrano Autoatendimento'
$chaveDoPacote = 'HKLM:\SOFTWARE\Vestrano\Autoatendimento'
$vigia = 'Vestrano-Vigia.exe'
# The Windows shell: it runs the Startup shortcut, so a session without it
# has no kiosk to look for (the sign-in screen has none).
$shell = 'explorer.exe'
$idDaAbertura = 1001  # the kiosk is open
$nao = "n$([char]0xE3)o"
$ultimas = "$([char]0xFA)ltimas"
$sessao = "sess$([char]0xE3)o"

# The package registers the source; without it there is nothing to read.
if (-not (Test-Path -LiteralPath "HKLM:\SYSTEM\CurrentControlSet\Services\EventLog\Application\$fonte")) {
    "Vestrano: $nao instalado neste computador (sem a fonte de eventos `"$fonte`")"
    exit 0
}
$agora = Get-Date
$janela = if ($HorasSemAbertura -gt $Horas) { $HorasSemAbertura } else { $Horas }
try {
    $lidos = @(Get-WinEvent -ErrorAction Stop -FilterHashtable @{
            LogName = 'Application'; ProviderName = $fonte; StartTime = $agora.AddHours(-$janela) })
} catch {
    # No event in the window is no fault by itself (the error's id is the
    # same in every language; its text is not).
    if ($_.FullyQualifiedErrorId -notlike 'NoMatchingEventsFound*') {
        "Vestrano: $nao foi poss$([char]0xED)vel ler o log Application: $($_.Exception.Message)"
        exit 1
    }
    $lidos = @()
}
$eventos = @($lidos | Where-Object { $_.TimeCreated -ge $agora.AddHours(-$Horas) })

# By id alone: the ids and the source are what fleet tools rely on; a text
# may be reworded or translated. 2001 is a fall (the kiosk went away by a
# failure), and so is 2002 (its page's process failed); 1003, a person's close, is what the watchman is for: counted
# apart, never a fall. The watchman's errors are its 3000s (3001 to 3004).
$aberturas = @($eventos | Where-Object { $_.Id -eq $idDaAbertura }).Count
$quedas = @($eventos | Where-Object { $_.Id -eq 2001 -or $_.Id -eq 2002 }).Count
$fechados = @($eventos | Where-Object { $_.Id -eq 1003 }).Count
$erros = @($eventos | Where-Object { $_.Id -ge 3000 -and $_.Id -le 3999 })  # newest first, as Get-WinEvent gives them

# The kiosk that is not there: what the package says, as the watchman reads
# it (Vigia: anything but 0 is on; Renovar: absent is the default time, empty
# or "nunca" in any case is never).
$motivos = @()
$pacote = Get-ItemProperty -LiteralPath $chaveDoPacote -ErrorAction SilentlyContinue
if ($pacote -and "$($pacote.Edicao)" -and "$($pacote.Vigia)" -ne '0') {
    try {
        $processos = @(Get-CimInstance Win32_Process -ErrorAction Stop `
                -Filter "Name = '$vigia' OR Name = '$shell'")
    } catch {
        "Vestrano: $nao foi poss$([char]0xED)vel ver os processos: $($_.Exception.Message)"
        exit 1
    }
    $vigiadas = @($processos | Where-Object { $_.Name -eq $vigia } | ForEach-Object { $_.SessionId })
    $semVigia = @($processos | Where-Object {
            $_.Name -eq $shell -and $_.SessionId -ne 0 -and $vigiadas -notcontains $_.SessionId } |
        Sort-Object SessionId -Unique)
    foreach ($p in $semVigia) {
        # The user's name only where this account may ask for it (SYSTEM may).
        $dono = Invoke-CimMethod -InputObject $p -MethodName GetOwner -ErrorAction SilentlyContinue
        $quem = if ($dono -and $dono.ReturnValue -eq 0) { " ($($dono.Domain)\$($dono.User))" } else { '' }
        $motivos += "sem vigia na $sessao $($p.SessionId)${quem}: nenhum $vigia roda nela"
    }

    if ($null -eq $pacote.Renovar -or "$($pacote.Renovar)".Trim() -notin '', 'nunca') {
        $desde = $agora.AddHours(-$HorasSemAbertura)
        # On all along: Windows started before the window (a start with Fast
        # Startup keeps LastBootUpTime, so a start's own event counts too:
        # Kernel-Boot 27, whatever the boot type) and did not wake from
        # sleep or hibernation in it (Power-Troubleshooter 1).
        $ms = [long]($HorasSemAbertura * 3600 * 1000)
        try {
            $iniciado = (Get-CimInstance Win32_OperatingSystem -ErrorAction Stop).LastBootUpTime
            $partidas = @(Get-WinEvent -LogName System -MaxEvents 1 -ErrorAction Stop -FilterXPath (
                    "*[System[((Provider[@Name='Microsoft-Windows-Kernel-Boot'] and EventID=27) or " +
                    "(Provider[@Name='Microsoft-Windows-Power-Troubleshooter'] and EventID=1)) and " +
                    "TimeCreated[timediff(@SystemTime) <= $ms]]]"))
        } catch {
            if ($_.FullyQualifiedErrorId -notlike 'NoMatchingEventsFound*') {
                "Vestrano: $nao foi poss$([char]0xED)vel ler quando o Windows foi iniciado: $($_.Exception.Message)"
                exit 1
            }
            $partidas = @()
        }
        $abriu = @($lidos | Where-Object { $_.Id -eq $idDaAbertura -and $_.TimeCreated -ge $desde }).Count
        if ($iniciado -lt $desde -and -not $partidas -and -not $abriu) {
            $motivos += "nenhuma abertura do quiosque ($idDaAbertura) nas $ultimas $HorasSemAbertura h, com o PC ligado"
        }
    }
}

$linha = "Vestrano: $aberturas aberturas, $quedas quedas, $($erros.Count) erros nas $ultimas $Horas h" +
    " ($fechados fechamentos por pessoas)"
foreach ($motivo in $motivos) { $linha += "; $motivo" }
if ($erros.Count -gt 0) {
    $ultimo = $erros[0]
    $linha += "; $($ultimo.TimeCreated.ToString('yyyy-MM-dd HH:mm')) evento $($ultimo.Id): " +
        ("$($ultimo.Message)" -replace '\s+', ' ').Trim()
}
# The portal keeps the first 2048 characters of the output.
if ($linha.Length -gt 2000) { $linha = $linha.Substring(0, 2000) }
$linha
if ($motivos -or $erros.Count -gt 0 -or $quedas -gt $MaxQuedas) { exit 1 }
exit 0
