/*
 * Looks up the German texts of the program's messages, labels and progress lines by number. The
 * texts stand in one constant table ordered by id; a check at compile time holds that order, and
 * ShellString relies on it for its binary search. A text goes out exactly as it stands in the
 * table, with its printf conversions unfilled, so putting values in is left to the caller. An id
 * that has no entry gives an empty string instead of an error. The table is constant and nothing
 * else is shared, so calls need no order and may run on several threads at once.
 */
#include "ShellStrings.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table, an aggregate so that the rows can be written as plain braces and built at
// compile time. That has a catch when a row is added: {63647} without a text compiles, since the
// missing member becomes a null pointer, and the check below looks at ids alone. ShellString would
// then construct a std::string from null, which is undefined behaviour, so every row needs its
// text.
struct Entry {
    // The search key. The ids run from 62801 to 63646 with gaps, and a new row belongs at its
    // numeric place, not at the end: 63326, for example, goes between 63325 and 63330. Gaps cost
    // nothing, because the search compares ids and does not use them as an index. Callers pass the
    // number itself, so renumbering a row makes a call with the old number return an empty string,
    // with no message from the compiler.
    int id;
    // The text, a string literal and so valid for the whole run; the row does not own it. Many
    // texts are printf formats, and the kind and order of their conversions are a contract with
    // the code that fills them. In 63309 "%.1f" takes a double, each "%.*f" an int for the
    // precision and then a double, and "%s" a C string: six arguments in all, while "%%" prints
    // one percent sign and takes none. "%ld", as in 63560, needs a long where "%d" needs an int. A
    // rewording must keep the conversions in their order, or the arguments no longer fit.
    const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {62801, "Kann die Datei nicht öffnen!"},
    {62802, "Kann keinen Speicher belegen!"},
    {62809, "ZVI Datei fehlerhaft!"},
    {62811, "ZVI passt nicht zu ZVO, Analyse wird automatisch neu ausgeführt."},
    {62812, "Bitte erst ein Material auswählen!"},
    {62815, "Fehler beim Lesen der Einheiten! \nKlicken Sie OK um die richtigen Einheiten zu wählen."},
    {62816, "Fehler beim Lesen der Geometrie!"},
    {62817, "Fehler beim Schreiben der Geometrie!"},
    {62818, "Geometriekonvertierung nicht erfolgreich!"},
    {62819, "Fehler bei Netzreparatur!"},
    {62820, "Unbekannter Dateityp!"},
    {62821, "Fehler beim Start des Solvers!"},
    {62823, "Fehler beim Schreiben der ZVI Datei!"},
    {62825, "Keine Flächen gefunden!"},
    {62826, "Geometrie konnte nicht gespeichert werden!"},
    {62827, "Kann die ZVO Datei nicht öffnen!"},
    {62828, "Kann den Forming Solver nicht finden!"},
    {62830, "Diese Funktion kann nicht mit Polygonselektion beendet werden.\n Bitte wählen Sie Punktselektion um "
            "fortzufahren."},
    {62832, "Randbedingungen müssen auf dem Teil definiert werden!"},
    {62840, "Netzgenerierung wurde abgebrochen!"},
    {62841, "Übersetzung wurde abgebrochen!"},
    {62842, "Fehler beim Berechnen des Teils!"},
    {62843, "Berechnung wurde abgebrochen!"},
    {62863, "Fehler beim Schließen von Ausschnitten!"},
    {62866, "Die Datei pellum.exe ist nicht im angegebenen Pfad."},
    {62868, "Kann die zugehörige .sum-Datei nicht öffnen."},
    {62874, "Drücken Sie Esc um abzubrechen"},
    {62876, "Klicken Sie auf die Markierung um nicht zu füllende Ausschnitte zu deseletieren."},
    {62877, "Punkte für Druck können nur in Aufsicht modifiziert werden"},
    {62888, "Bitten selektieren Sie die Punkte zum Löschen und wählen Sie dann Anwenden."},
    {62889, "Es sind keine Punkte zu Löschen vorhanden."},
    {62890, "Bitten deselektieren Sie die nicht zu löschenden Punkte und wählen Sie dann Anwenden."},
    {62891, "Bitten selektieren Sie die Linien zum Löschen und wählen Sie dann Anwenden."},
    {62892, "Es sind keine Linien zu Löschen vorhanden."},
    {62893, "Bitten deselektieren Sie die nicht zu löschenden Linien und wählen Sie dann Anwenden."},
    {62894, "Bitten selektieren Sie die Flächen zum Löschen und wählen Sie dann Anwenden."},
    {62895, "Bitten selektieren Sie die Flächen zum Entfernen von Ausschnitten."},
    {62896, "Picken Sie die zu teilende Fläche."},
    {62897, "Picken Sie die zu beschneidende Fläche."},
    {62898, "Picken Sie die beschnittene Fläche."},
    {62899, "Wählen Sie Ausführen um die Kantenflächen zu löschen."},
    {62900, "Wählen Sie die Blechober- oder -unterseite, bestätigen Sie mit OK und wählen Sie dann Anwenden zum "
            "Löschen."},
    {62901, "Picken Sie auf eine Fläche."},
    {62904, "Wählen Sie Punkte auf dem Modell um die Prozessbedingungen zu definieren."},
    {62905, "Selektieren Sie die Punkte der Prozessbedingung, die Sie löschen möchten."},
    {62906, "Bitte picken und ziehen Sie den Punkt der Prozessbedingung, den Sie verschieben möchten."},
    {62909, "Picken Sie den nächsten Punkt zum Löschen."},
    {62910, "Picken Sie die nächsten Linie zum Löschen."},
    {62911, "Picken Sie die nächsten Fläche zum Löschen."},
    {62912, "Picken Sie einen Punkt am Rand der Fläche."},
    {62913, "Picken Sie einen Punkt in der Fläche in einer kontinuierlichen Reihenfolge oder wählen Sie Anwenden."},
    {62914, "Zu viele Flächen selektiert."},
    {62915, "Wählen Sie zusätzliche Kantenflächen zum Löschen oder deselektieren Sie eine hervorgehobenen Fläche."},
    {62916, "Wählen Sie zusätzliche Flächen einer Blechseite zum Löschen oder deselektieren Sie eine hervorgehobenen "
            "Fläche."},
    {62917, "Picken Sie eine parallele Fläche."},
    {62944, "Dateiname :    "},
    {62945, "Materialtyp:"},
    {62946, "Materialdicke:"},
    {62947, "Offset:"},
    {62950, "Anmerkung:"},
    {62951, "Min. Rechteckplatine:"},
    {62953, "Platinenfläche:"},
    {62954, "Platinenumfang:"},
    {62955, "Platinengewicht:"},
    {62956, "gering"},
    {62957, "hoch"},
    {62958, "mittel"},
    {62959, "gering bis mittel"},
    {62960, "mittel bis hoch"},
    {62961, "N/A"},
    {62998, "velt.lin"},
    {63005, "Bitte selektieren Sie einen Punkt am Rand!"},
    {63046, "Bitte geben Sie eine positive ganzzahlige Zahl an."},
    {63070, "Fläche Standardzuschnitt:"},
    {63071, "Kann den Solver für Rückfederung nicht finden!"},
    {63072, "Kann Geometrieübersetzer nicht finden!"},
    {63112, "Fehler bei Netzkontrolle."},
    {63113, "Pfad- und Dateiname zu lang. Bitte nennen Sie die Datei um oder speichern Sie die Datei in einer höheren "
            "Verzeichnisebene."},
    {63114, "Prozessbedingungen"},
    {63115, "Materialien"},
    {63116, "Typ:"},
    {63117, "Dicke:"},
    {63121, "Lade Netz ..."},
    {63122, "Lade Geometrie ..."},
    {63124, "Lade Ergebnisse ..."},
    {63125, "Lade Rückfederungsergebnisse ..."},
    {63129, "Fülle Ausschnitte ..."},
    {63130, "Niederhalter"},
    {63131, "Ziehsicken"},
    {63132, "Druck"},
    {63133, "Berechne Fläche der geschweißten Platinen ..."},
    {63134, "Berechne Druckfläche ..."},
    {63135, "Berechne Beschnittfläche ..."},
    {63167, "Bitte picken Sie einen Punkt am Ausschnitt!"},
    {63300, "Achtung, dem Teil fehlt Geometrie:"},
    {63301, "Nur %d von %d Flächen der Datei wurden übersetzt."},
    {63302, "%d Fläche(n) der Datei konnten nicht übersetzt werden."},
    {63303, "%d Fläche(n) wurden ohne einen Teil ihrer Randkurven übersetzt."},
    {63304, "%d weitere Element(e) der Datei wurden bei der Übersetzung ausgelassen."},
    {63305, "%d Anweisung(en) der VDA-FS-Datei konnten nicht übersetzt werden."},
    {63306, "Alle Flächen der Datei sind ausgeblendet (Blank-Status 01): sie gehören zur Platinenkontur BLANKPAR, "
            "die nicht vernetzt wird."},
    {63307, "%d von %d Flächen der Datei sind ausgeblendet (Blank-Status 01): sie gehören zur Platinenkontur "
            "BLANKPAR, die nicht vernetzt wird."},
    {63308, "%d Fläche(n) konnten nicht vernetzt werden und fehlen im Netz."},
    {63309, "Das Netz bedeckt nur %.1f %% der Flächen der Geometrie (%.*f von %.*f %s)."},
    {63310, "Die Ergebnisse konnten nicht aufbereitet werden: "},
    {63311, "Das Teil hat keinen offenen Rand, an dem ein Niederhalter halten könnte: es ist geschlossen "
            "(ein Körper, ein Zylinder oder Kegel mit Deckel). Öffnen Sie das Teil an seinem Rand, etwa indem "
            "Sie die Deckfläche entfernen."},
    {63312, "%d Randkurve(n) der Datei waren offen und wurden mit einer Geraden über die Lücke geschlossen."},
    {63313, "Aus der Geometriedatei nicht übernommen:"},
    {63314, "Hinweise zur Geometriedatei (es fehlt keine Geometrie):"},
    {63315, "Fehler bei der Vorberechnung des Niederhalters!"},
    {63316, "Die bisherigen Ergebnisse des Niederhalters bleiben erhalten."},
    {63317, "Der Niederhalter konnte nicht geschrieben werden: "},
    {63318, "Hinweise zur Geometriedatei:"},
    {63319, "Hinweise des Vernetzers zur Geometrie:"},
    {63320, "Die Vernetzung ist fehlgeschlagen: der Vernetzer hat kein Netz erzeugt."},
    {63321, "Der Vernetzer endete mit dem Code %d."},
    {63322, "Der Vernetzer nennt keinen Grund; seine Meldungen stehen in %s."},
    {63323, "... und %d weitere; alle stehen in %s."},
    {63324, "Alle Flächen der Datei gehören zur Platinenkontur BLANKPAR, die nicht vernetzt wird: dem Teil bleibt "
            "keine Fläche."},
    {63325, "%d von %d Flächen der Datei gehören zur Platinenkontur BLANKPAR, die nicht vernetzt wird."},
    {63330, "Die Datei %s wurde nicht von diesem Projekt geschrieben.\nSoll sie überschrieben werden?"},
    {63331, "Die Datei %s wurde beim Öffnen nicht vollständig übernommen. Gespeichert fehlte ihr:"},
    {63332, "%d Fläche(n) und %d Kurve(n) der Datei, die nicht in das Modell übernommen wurden (die "
            "ausgeblendete Platinenkontur BLANKPAR oder keine B-Spline-Fläche)."},
    {63333, "Die Datei wird nicht überschrieben. Wollen Sie die Geometrie unter einem anderen Namen speichern?"},
    {63334, "Die Datei %s neben dem Teil ist keine unveränderte Übersetzung dieses Teils durch das Programm "
            "und wurde nicht gelesen: das Teil wurde neu übersetzt. Die Datei bleibt unverändert."},
    {63335, "Die Datei %s hält die gespeicherte Geometrie einer früheren Fassung des Teils und wurde nicht "
            "gelesen: das Teil wurde neu übersetzt. Die Datei bleibt unverändert."},
    {63340, "Grund: Die beiden gewählten Punkte liegen in der Draufsicht übereinander; durch sie lässt sich "
            "kein Schnitt legen. Wählen Sie zwei Punkte, die in der Draufsicht auseinanderliegen."},
    {63341, "Grund: Der Schnitt durch die gewählten Punkte trifft keine Kante des Teilnetzes: die Punkte liegen "
            "neben dem Teil, oder das Teil hat kein Netz."},
    {63342, "Grund: Ein Schnitt durch das Teil ergibt kein Profil, auf dem ein Niederhalter aufliegen könnte, "
            "oder nur eines, das zu kurz ist, um seine Steigung zu bestimmen."},
    {63343, "Grund: Die Profile der beiden Schnitte lassen sich einander nicht zuordnen: eines endet vor dem "
            "anderen. Wählen Sie die Punkte so, dass beide Schnitte das Teil ganz überqueren."},
    {63344, "Grund: Das Teil ist entlang eines Schnitts steiler als der Niederhalterwinkel von 60 Grad: vom "
            "Profil bleiben weniger als zwei Abschnitte, auf denen der Niederhalter aufliegen könnte."},
    {63345, "Grund: In keiner Richtung lässt sich eine Fläche aus Geraden über das Teil legen, die es im Umriss "
            "des Niederhalters ganz überdeckt."},
    {63346, "Grund: Aus den Schnitten des Teils ließ sich keine Niederhalterfläche bilden."},
    {63347, "Grund: Die Datei %s lässt sich nicht schreiben."},
    {63348, "Grund: Das Netz des Niederhalters in %s ließ sich nicht lesen."},
    {63349, "Grund: Die Prüfung und Reparatur des Niederhalternetzes ist fehlgeschlagen (Code %d)."},
    {63350, "Berechnet mit gekrümmtem Niederhalter: die Platine liegt auf dem Niederhalter."},
    {63351, "Zu prüfen:"},
    {63352, "Ergebnisse zu prüfen: an einigen Elementen sind Dicke und Formänderungen nicht die eines "
            "umgeformten Teils, und die Platine daneben ist zu prüfen."},
    {63353, "Die Stempelkraft ließ sich nicht berechnen (der Grund steht unten); Platine, Dicke und "
            "Formänderungen stehen."},
    {63354, "Ergebnisse zu prüfen: %d von %d Elementen gehen über das hinaus, was das Blech aufnehmen kann (in "
            "der Platine umgeschlagen, unter ein Fünftel der Blechdicke ausgedünnt oder über das Doppelte "
            "aufgedickt). Dort sind Dicke und Formänderungen nicht die eines umgeformten Teils, und die Platine "
            "daneben ist zu prüfen (%s)."},
    {63355, "Element %s"},
    {63356, "Elemente %s"},
    {63357, "%s und %ld weitere"},
    {63358, "Die Abwicklung kam nicht zur Ruhe: nach %d Schritten drehen sich ihre Elemente noch (im letzten "
            "Schritt um %s %% der Teilfläche). Platine, Dicke und Formänderungen sind noch nicht die des Teils."},
    {63359, "Die Abwicklung kam nicht zur Ruhe: Platine, Dicke und Formänderungen sind noch nicht die des Teils."},
    {63360, "Das Netz hängt an %d Knoten nicht zusammen: sie liegen auf der Seite eines Elements, ohne dessen "
            "Knoten zu sein (Netzkontrolle: Hanging Node)."},
    {63361, "An %d Kante(n) des Netzes liegen zwei ihrer mehr als zwei Elemente aufeinander: das Netz liegt dort "
            "doppelt (Netzkontrolle: Bifurcation)."},
    {63362, "Die Netzkontrolle des neuen Netzes ist fehlgeschlagen: ob es überall zusammenhängt, ist nicht geprüft."},
    {63363, "Die Netzreparatur hat ein Stück des Netzes gelöscht, das mit dem größten Stück keine Elementseite "
            "teilt (Netzkontrolle: Multiple Mesh): %d Element(e), %.*f %s, x %.*f bis %.*f, y %.*f bis %.*f, "
            "z %.*f bis %.*f %s."},
    {63364, "%d von %d Elementen jenseits der Blechgrenzen"},
    {63365, "Abwicklung nicht zur Ruhe gekommen"},
    {63366, "Stempelkraft nicht berechnet"},
    {63367, "Elemente jenseits der Blechgrenzen"},
    {63368, "Zu prüfen: %s"},
    {63369, "Die Ergebnisse stehen, sind aber zu prüfen:"},
    {63370, "Das Teil besteht aus %d getrennten Stücken, die keinen Knoten gemeinsam haben, und wird nicht "
            "berechnet: die Platine wird für ein zusammenhängendes Blech abgewickelt, und die Platinen getrennter "
            "Stücke können übereinander zu liegen kommen."},
    {63371, "Stück %d: %d Elemente, %.*f %s, x %.*f bis %.*f, y %.*f bis %.*f, z %.*f bis %.*f %s"},
    {63372, "... und %d weitere Stücke."},
    {63373, "Berechnen Sie jedes Stück für sich: löschen Sie die Flächen der anderen Stücke (Geometrie, Flächen "
            "löschen) und vernetzen Sie das Teil neu, oder öffnen Sie jedes Stück aus einer Datei für sich."},
    {63374, "Ergebnisse veraltet: das Teil wurde seit ihrer Berechnung geändert."},
    {63380, "Die Datei %s existiert nicht."},
    {63381, "%s ist ein Ordner und keine Datei: öffnen Sie eine Datei darin."},
    {63382, "%s ist keine gewöhnliche Datei und lässt sich nicht öffnen."},
    {63383, "In den Ordner %s kann nicht geschrieben werden (%s): das Teil wird dort in einem Arbeitsordner "
            "übersetzt. Kopieren Sie das Teil in einen Ordner, in den Sie schreiben dürfen."},
    {63384, "In den Ordner %s kann nicht geschrieben werden (%s): das Teil wird dort in einem Arbeitsordner "
            "vernetzt. Kopieren Sie das Teil in einen Ordner, in den Sie schreiben dürfen."},
    {63385, "Der Übersetzer meldet: %s"},
    {63386, "Der Übersetzer hat keine Geometriedatei geschrieben und nennt keinen Grund."},
    {63387, "... und %d weitere ausgelassene Element(e)."},
    {63388, "Die IGES-Datei nennt zwei Einheiten: die Einheitenkennung %d und den Einheitennamen \"%s\", und nur "
            "eines davon sagt Zoll. Zoll (Kennung 1, Name \"INCH\") lässt ein Programm stehen, das keine Einheit "
            "setzt; das Teil wird daher in der anderen Einheit gelesen, in Millimetern. Ist es in Zoll gezeichnet, "
            "schreiben Sie die Datei mit Zoll als Einheit neu."},
    {63389, "Hinweise des Vernetzers zur Geometrie (es fehlt keine Geometrie):"},
    {63390, "Die IGES-Datei ist %s gezeichnet (Einheitenkennung %d). Das Programm liest IGES-Dateien in "
            "Millimetern oder Zoll; in einer anderen Einheit käme das Teil in falscher Größe heraus. Schreiben Sie "
            "die Datei mit Millimetern als Einheit neu."},
    {63500, "Die Berechnung wurde nicht gestartet: diese aktiven Prozessbedingungen kämen nicht in die Berechnung "
            "und das Ergebnis gälte ohne sie:"},
    {63501, "Niederhalter #%d ist aktiv, hat aber keine Linie am Rand des Teils."},
    {63502, "Ziehsicke #%d ist aktiv, hat aber keine Linie auf dem Teil."},
    {63503, "Druck #%d ist aktiv, aber seine Auswahl hat keine Elemente des Teils getroffen."},
    {63504, "Legen Sie unter Prozessbedingungen die Linie fest bzw. wählen Sie die Elemente neu, oder schalten Sie "
            "die Bedingung aus oder löschen Sie sie."},
    {63505, "Die Berechnung wurde nicht gestartet: diese geschweißten Platinen haben einen Bereich, aber kein "
            "Material, und ihr Bereich käme im Material des Teils in die Berechnung:"},
    {63506, "Das Projekt wurde nicht gespeichert: diese geschweißten Platinen haben einen Bereich, aber kein "
            "Material, und die Rechendatei kann ihrem Bereich keines geben:"},
    {63507, "Geschweißte Platine #%d hat kein Material."},
    {63508, "Wählen Sie unter Schweißlinien auf der Seite der Platine ein Material, oder löschen Sie ihre Punkte."},
    {63509, "Die Berechnung wurde nicht gestartet: die Punkte dieser geschweißten Platinen umschließen kein Element "
            "des Teils, und sie fehlten in der Berechnung:"},
    {63510, "Das Projekt wurde ohne diese geschweißten Platinen gespeichert: ihre Punkte umschließen kein Element "
            "des Teils, und die Rechendatei kann sie nicht halten:"},
    {63511, "Geschweißte Platine #%d enthält kein Element des Teils."},
    {63512, "Setzen Sie unter Schweißlinien auf der Seite der Platine ihre Punkte auf das Teil, oder löschen Sie "
            "ihre Punkte."},
    {63520, "Diese Dateien wurden nicht von diesem Projekt geschrieben:\n%s\nSollen sie überschrieben bzw. "
            "gelöscht werden?"},
    {63521, "Die Datei %s trägt keinen Vermerk dieses Programms und wurde nach %s geschrieben: von einer früheren "
            "Version des Programms, oder ihr Vermerk wurde gelöscht. Sie wurde als die gespeicherte Geometrie des "
            "Teils gelesen und ist nun vermerkt."},
    {63522, "Als Dateien dieses Projekts übernommen und nun vermerkt: %s (%s)."},
    {63523, "ihre Vermerke stammen von einer früheren Version des Programms und nennen das Teil an seinem "
            "früheren Ort: das Projekt wurde verschoben oder kopiert"},
    {63524, "sie haben keine Vermerke, und das Ergebnis wurde aus dieser Rechendatei berechnet"},
    {63526, "In den Ordner %s kann nicht geschrieben werden (%s): das Teil wird dort in einem Arbeitsordner "
            "berechnet. Kopieren Sie das Teil in einen Ordner, in den Sie schreiben dürfen."},
    {63527, "Der Solver hat keine Protokolldatei (.sum) geschrieben und meldet: %s"},
    {63528, "Grund: Die Datei %s wurde nicht von diesem Projekt geschrieben und bleibt unverändert."},
    {63529, "Die Datei %s neben dem Teil ist eine Übersetzung dieses Teils durch eine frühere Version des "
            "Programms und enthält keine Änderungen. Sie wurde nicht gelesen: das Teil wurde mit dieser Version neu "
            "übersetzt. Die Datei bleibt unverändert und ist nun vermerkt."},
    {63530, "Diese Dateien neben dem Teil beginnen wie Dateien einer früheren Version dieses Projekts, doch nichts "
            "zeigt, dass seine Läufe sie schrieben. Sie wurden nicht überschrieben, sondern unter diesen "
            "Namen beiseitegelegt:%s"},
    {63531, "Diese Dateien konnten nicht beiseitegelegt werden und bleiben unverändert; es wurde nichts "
            "geschrieben:\n%s\nGrund: %s"},
    {63532, "Die Datei %s neben dem Teil trägt keinen Vermerk dieses Programms, und ihre Zeit sagt nicht, ob sie "
            "nach %s geschrieben wurde, und sie weicht von der Übersetzung des Teils ab:%s\nIst sie Ihre gespeicherte "
            "Geometrie des Teils? Ja: sie wird als solche gelesen und vermerkt. Nein: sie wird gelesen, und was ihr "
            "fehlt, ist als Verlust genannt; beim nächsten Öffnen wird wieder gefragt. Soll das Teil neu übersetzt "
            "werden, benennen Sie die Datei um."},
    {63533, "Der Datei %s fehlen %d Fläche(n) der Übersetzung von %s: %s"},
    {63534, "In der Datei %s haben %d Fläche(n) der Übersetzung von %s andere Randkurven: %s"},
    {63535, "Die Datei %s hat %d freie Linie(n) und %d Punkt(e), die Übersetzung von %s %d und %d"},
    {63545, "Bei Ja werden außerdem diese Dateien, die wie Dateien einer früheren Version dieses Projekts "
            "beginnen, nicht überschrieben, sondern beiseitegelegt als:%s"},
    {63546, "(dort lag derselbe Inhalt schon beiseite: die Datei selbst wird gelöscht)"},
    {63560, "Das Projekt %s wird gerade von einem anderen Lauf bearbeitet (Prozess %ld auf diesem Rechner). "
            "Warten Sie, bis er beendet ist, und starten Sie dann erneut."},
    {63561, "Das Projekt %s wird gerade von einem anderen Lauf bearbeitet (Prozess %ld auf dem Rechner %s). "
            "Warten Sie, bis er beendet ist, und starten Sie dann erneut. Läuft dort nichts mehr an diesem "
            "Projekt, löschen Sie die Datei %s."},
    {63562, "Das Projekt %s ist als in Bearbeitung vermerkt: die Datei %s nennt aber keinen Lauf dieses "
            "Programms. Läuft kein anderer Lauf an diesem Projekt, löschen Sie die Datei und starten Sie erneut."},
    {63563, "%s wurde durch das Signal %s beendet und hat kein Ergebnis geliefert."},
    {63564, "Der Solver"},
    {63565, "Das Programm für die Rückfederung"},
    {63580, "Das Projekt %s wird gerade von einem anderen Lauf bearbeitet (Prozess %ld auf dem Rechner %s): er hat "
            "seinen Vermerk %s erneuert, während dieser Lauf %ld s darauf wartete. Warten Sie, bis er beendet ist, "
            "und starten Sie dann erneut."},
    {63581, "Das Projekt %s ist als in Bearbeitung vermerkt, die Datei %s ist aber unvollständig: ein Lauf schreibt "
            "sie gerade. Warten Sie und starten Sie dann erneut."},
    {63582, "Der Pfad des Projekts ist zu lang: seine Datei %s hätte einen Pfad von %d Zeichen, das Programm nimmt "
            "höchstens %d. Legen Sie das Projekt in einen Ordner mit kürzerem Pfad oder kürzen Sie seinen Namen."},
    {63590, "Das Projekt %s kann nicht als in Bearbeitung vermerkt werden: wo der Vermerk %s stehen muss, steht "
            "%s. Ohne Vermerk könnten zwei Läufe zugleich dieselben Dateien schreiben; es wird nichts gestartet. "
            "Entfernen oder verschieben Sie es, und starten Sie dann erneut."},
    {63591, "ein Ordner"},
    {63592, "eine benannte Pipe"},
    {63593, "ein Socket"},
    {63594, "eine Gerätedatei"},
    {63595, "etwas, das keine gewöhnliche Datei ist"},
    {63596, "Der Vermerk %s nennt einen Lauf des Projekts %s (%s), den dieses System nicht sehen kann. Es wird bis "
            "zu %ld s gewartet, ob er seinen Vermerk erneuert: tut er es nicht, läuft er nicht mehr, und dieser Lauf "
            "übernimmt das Projekt. Esc bricht das Warten ab."},
    {63597, "Prozess %ld auf dem Rechner %s"},
    {63598, "der Vermerk ist unvollständig und nennt ihn nicht"},
    {63599, "Das Projekt %s wurde diesem Lauf genommen: sein Vermerk %s nennt jetzt einen anderen Lauf (%s), der "
            "ihn übernahm, als dieser Lauf ihn eine Zeit lang nicht erneuerte (er war angehalten, oder der Ordner "
            "war nicht erreichbar). Dieser Lauf schreibt nichts mehr in das Projekt; was der andere Lauf schreibt, "
            "bleibt ihm."},
    {63600, "Die Datei %s des Teils wurde geändert, während der Lauf daran arbeitete: die Ergebnisse gehören zum "
            "Teil, wie es vorher war, nicht zur Datei, wie sie jetzt ist. Öffnen Sie das Teil neu und rechnen Sie es "
            "erneut."},
    {63601, "das Teil wurde während des Laufs geändert"},
    {63611, "Der Name des Teils ist zu lang für die Dateien seines Projekts: die Datei %s hätte einen Namen von %d "
            "Zeichen, ein Dateiname in diesem Ordner hat höchstens %d. Kürzen Sie den Namen des Teils auf höchstens "
            "%d Zeichen."},
    {63612, "Zu diesen Dateien neben dem Teil fehlen die Vermerke (die Dateien \".stamp\" daneben, etwa beim "
            "Kopieren des Projekts oder in der Versionsverwaltung ausgelassen): nichts zeigt, für welches Teil sie "
            "geschrieben wurden, auch nicht, ob von diesem Projekt. Bei Ja werden sie nicht überschrieben, sondern "
            "beiseitegelegt als:%s\nSollen sie beiseitegelegt werden? Bei Nein bleiben sie unverändert, und es wird "
            "nichts geschrieben; gehören sie zu diesem Projekt, legen Sie ihre Vermerke wieder daneben."},
    {63613, "Bei Ja werden außerdem diese Dateien, zu denen die Vermerke (\".stamp\") fehlen, so dass nichts zeigt, "
            "für welches Teil sie geschrieben wurden, nicht überschrieben, sondern beiseitegelegt als:%s"},
    {63614, "Bei Ja werden außerdem diese Dateien, die für das Teil %s geschrieben wurden und nicht für dieses, "
            "nicht überschrieben, sondern beiseitegelegt als:%s"},
    {63615, "Diese Dateien neben dem Teil wurden für das Teil %s geschrieben, nicht für dieses (ein kopiertes oder "
            "verschobenes Projekt mit der nächsten Fassung des Teils, oder die Dateien eines anderen Teils gleichen "
            "Namens). Sie wurden nicht überschrieben, sondern unter diesen Namen beiseitegelegt:%s"},
    {63616, "Diese Dateien ohne Vermerk wurden nicht überschrieben, sondern unter diesen Namen beiseitegelegt:%s"},
    {63640, "Bei Ja werden diese Dateien gelöscht, die zur Rechendatei vor den Änderungen gehören (Ergebnisse und "
            "ihre Vermerke):%s"},
    {63641, "(dort lag derselbe Inhalt schon beiseite: die Datei selbst wurde gelöscht)"},
    {63642, "Die Datei %s wurde nicht von diesem Projekt geschrieben.\nSoll sie gelöscht bzw. überschrieben werden?"},
    {63644, "Bei Ja wird das Projekt ohne diese geschweißten Platinen gespeichert: ihre Punkte umschließen kein "
            "Element des Teils, und die Rechendatei kann sie nicht halten:"},
    {63646, "Netz erzeugt: %d Elemente, %d Knoten."},
};

// Two tests are needed. is_sorted fails when a later id is smaller than its neighbour, as with
// 63340 placed before 63335, but it accepts equal neighbours: 63330 twice in a row passes.
// adjacent_find catches that pair, and since it compares just neighbours, it finds every duplicate
// only because the order is ensured as well. A misplaced row would otherwise show at run time
// alone, as a text the binary search misses although it is in the table; a doubled id would hide
// its second row, as the search stops at the first. Here either one stops the build.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }) &&
                  std::adjacent_find(std::begin(kStrings), std::end(kStrings),
                                     [](const Entry& a, const Entry& b) { return a.id == b.id; }) ==
                      std::end(kStrings),
              "the string table is sorted by id, each id once");

}  // namespace

// Returns a copy that the caller owns and may change or extend without touching the table.
// Conversions stay in it, so 63355 comes back as "Element %s". No row has an empty text, so an
// empty result means that the id is unknown; any int may be passed, zero and negative ones
// included. The length counts bytes, not characters: an umlaut takes two in UTF-8, which matters
// when a text is cut or padded to a width. Blanks at the end of a text, as in 62944 and 63310, are
// part of the result.
std::string ShellString(int id)
{
    // Finds the first row whose id is not less than the wanted one, halving the range at each
    // step. The comparison takes a row on the left and the bare number on the right, the order in
    // which lower_bound calls it, so no Entry has to be made up for the key; upper_bound would
    // call it the other way round. It must order by id ascending just as the check above does:
    // were one changed without the other, rows would be missed.
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const Entry& e, int key) { return e.id < key; });
    // The row found may be the next higher one, hence the second test: for 62803 the search stops
    // at 62809, the ids differ, and the result is empty, while 62802 stops at its own row. An id
    // above the last one, such as 63647, gives the end of the table, which must not be
    // dereferenced, so that test has to come first. An id below the first, such as 0, stops at
    // 62801 and fails the comparison. The std::string on the right makes the whole expression a
    // std::string, into which the literal is copied.
    return it != std::end(kStrings) && it->id == id ? it->text : std::string();
}
