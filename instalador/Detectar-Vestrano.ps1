# Vestrano Autoatendimento: how the kiosk fared in the last hours, from the
# watchman's events in the Application log. The detection script of an
# Intune remediation (or of any fleet tool): it prints one line for the
# portal and exits 1 when the kiosk needs a look (an error event: no
# browser, a browser that does not start, a kiosk that keeps failing, falls
# held back from the record; or more than -MaxQuedas falls), else 0.
# Windows PowerShell 5.1 or later, as SYSTEM or as any user. Intune passes
# no parameters: to change the threshold, change its default here.
# ASCII only: PowerShell 5.1 reads a file without a byte-order mark in the
# PC's ANSI code page, so the accented letters are made from their codes.
param([int]$MaxQuedas = 10, [int]$Horas = 24)

$fonte = 'Vestrano Autoatendimento'
$nao = "n$([char]0xE3)o"
$ultimas = "$([char]0xFA)ltimas"

# The package registers the source; without it there is nothing to read.
if (-not (Test-Path -LiteralPath "HKLM:\SYSTEM\CurrentControlSet\Services\EventLog\Application\$fonte")) {
    "Vestrano: $nao instalado neste computador (sem a fonte de eventos `"$fonte`")"
    exit 0
}
try {
    $eventos = @(Get-WinEvent -ErrorAction Stop -FilterHashtable @{
            LogName = 'Application'; ProviderName = $fonte; StartTime = (Get-Date).AddHours(-$Horas) })
} catch {
    # No event in the window is a quiet PC, not a fault (the error's id is
    # the same in every language; its text is not).
    if ($_.FullyQualifiedErrorId -notlike 'NoMatchingEventsFound*') {
        "Vestrano: $nao foi poss$([char]0xED)vel ler o log Application: $($_.Exception.Message)"
        exit 1
    }
    $eventos = @()
}

# By id alone: the ids and the source are what fleet tools rely on; a text
# may be reworded or translated. 2001 is a fall (the kiosk went away by a
# failure), and so is 2002 (its page's process failed); 1003, a person's close, is what the watchman is for: counted
# apart, never a fall. The watchman's errors are its 3000s (3001 to 3004).
$aberturas = @($eventos | Where-Object { $_.Id -eq 1001 }).Count
$quedas = @($eventos | Where-Object { $_.Id -eq 2001 -or $_.Id -eq 2002 }).Count
$fechados = @($eventos | Where-Object { $_.Id -eq 1003 }).Count
$erros = @($eventos | Where-Object { $_.Id -ge 3000 -and $_.Id -le 3999 })  # newest first, as Get-WinEvent gives them
$linha = "Vestrano: $aberturas aberturas, $quedas quedas, $($erros.Count) erros nas $ultimas $Horas h" +
    " ($fechados fechamentos por pessoas)"
if ($erros.Count -gt 0) {
    $ultimo = $erros[0]
    $linha += "; $($ultimo.TimeCreated.ToString('yyyy-MM-dd HH:mm')) evento $($ultimo.Id): " +
        ("$($ultimo.Message)" -replace '\s+', ' ').Trim()
}
# The portal keeps the first 2048 characters of the output.
if ($linha.Length -gt 2000) { $linha = $linha.Substring(0, 2000) }
$linha
if ($erros.Count -gt 0 -or $quedas -gt $MaxQuedas) { exit 1 }
exit 0
