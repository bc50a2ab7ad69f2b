; setup.cl - Auswahllisten des Installationsprogramms MERIDA 4.0
; Zeilen vor dem ersten Stichwort gehoeren zu keinem Abschnitt.
; Spalten: Text 0-46, Grafikmodus 47-48, Datei 50-61, Argumentabschnitt ab 65.
*ZEIGE
Maus (seriell, 2 Tasten)
Maus (seriell, 3 Tasten)
Digitalisiertablett A4 (12 x 12 Zoll)             TAB1212
Digitalisiertablett A3 (18 x 12 Zoll)             TAB1812
Digitalisiertablett A1 (36 x 24 Zoll)             TAB3624
Digitalisiertablett A0 (44 x 34 Zoll)             TAB4434
*DRUCKER
HP-Laserjet/Deskjet 300 Dpi                       PCL300.EXE     *DRUCKERPORT
HP-Laserjet/Deskjet 150 Dpi                       PCL150.EXE     *DRUCKERPORT
24-Nadel-Drucker 180 Dpi, breit                   PIN24A.EXE     *DRUCKERPORT
24-Nadel-Drucker 180 Dpi, schmal                  PIN24B.EXE     *DRUCKERPORT
9-Nadel-Drucker EPSON-komp. 136 Z                 PIN9WIDE.EXE   *DRUCKERPORT
9-Nadel-Drucker EPSON-kompatibel                  PIN9.EXE       *DRUCKERPORT
*PLOTTER
HPGL in eine Datei                                HPGLFILE.EXE   *PLOTDATEI
HPLJIIIP im HPGL-Modus                            HPGLLJ.EXE     *PLOTLPT
HPGL-Plotter, seriell (0.02488 mm)                HPGLPLOT.EXE   *PLOTCOM
BROTHER HL-8e im HPGL-Modus                       HPGLHL8.EXE    *PLOTLPT
POSTSCRIPT-Ausgabe                                PSPLOT.EXE     *PLOTLPTDATEI
EPSON HI-80 A4 Plotter                            HI80.EXE       *PLOTLPTDATEI
*GRAFIK
CGA      640x200  2 Farben                     04 CGA
Hercules 720x348  monochrom                    00 HERC
EGA      640x350  16 Farben                    01 EGAVGA
EGA Mono 640x350  monochrom                    03 EGAVGA
VGA      640x480  16 Farben                    02 EGAVGA
VGA Mono 640x480  monochrom                    02 EGAVGA
Super-VGA  800x600  16 Farben                  02 SVGA
HGSC     1024x768  Grafikprozessor             00 HGSC
TIGA     1280x1024 Grafikprozessor             00 TIGA
*DRUCKERPORT
LPT1 79
LPT2 79
LPT3 79
*PLOTLPT
LPT1 78
LPT2 78
LPT3 78
*PLOTCOM
COM1 78
COM2 78
*PLOTDATEI
DATEI 78
*PLOTLPTDATEI
LPT1 78
LPT2 78
LPT3 78
DATEI 78
*FARBEN
 1 blau
 2 grÅn
 3 tÅrkis
 4 rot
 5 fuchsin
 6 braun
 7 hellgrau
 8 dunkelgrau
 9 hellblau
10 hellgrÅn
11 tÅrkis hell
12 hellrot
13 fuchsin h.
14 gelb
15 wei·
*LINIENTYP
1 durchgezogen
2 gestrichelt
3 punktiert
4 strichpunktiert
5 lang gestrichelt
6 strich-zweipunkt
7 fein gestrichelt
8 fein punktiert
