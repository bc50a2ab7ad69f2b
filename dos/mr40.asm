; MR40 for DOS: the stand-in for the CAD program (shipped as MR40.EXE and MR40EMS.EXE),
; so that an installed MERIDA.BAT runs end to end in DOSBox as it does with the Linux
; stand-in (tools/mr40) on Linux. It reads MR40.PAR (from the directory in MRD_PARS,
; else its own), takes the printer and plotter vectors from lines 26 and 27 and,
; through those vectors only, prints a sample page at the size functions 4 and 5 give
; (a frame at the page's edge, four dots wide, and both diagonals, two dots thick:
; simpler than the Linux stand-in's page) band by band, and plots the sample drawing
; with the Linux stand-in's commands (into MUSTER.DWG of the drawing directory, line 4,
; when the plotter driver writes files). After the page, and after a drawing on a
; parallel port, it asks the port's status (BIOS INT 17h, function 02h), as the CAD
; program does; a status with time-out, I/O error or paper out says "nicht gedruckt"
; (DOSBox's own ports answer 00h, none of these: the page went to the host's driver).
; It says in German (CP437) what it did, in the Linux stand-in's words. Exit code 0
; when both went out, 1 otherwise. It carries our DOS programs' mark, so merida on
; Linux runs the Linux stand-in in its place.
cpu 8086
org 100h

MAX_WIDTH   equ 4096            ; dots of a band
PAR_ROOM    equ 16384           ; bytes of MR40.PAR we read
NAME_ROOM   equ 100             ; a path we make
FAULT_BITS  equ 29h             ; paper out, I/O error, time-out

start:
        jmp     near main
mark    db      "MERIDA-DOS-MR40"       ; at offset 3: merida knows us by it

main:
        cld
        call    find_par
        call    read_par
        mov     si, t_params
        call    out_str
        mov     si, par_name
        call    out_str
        call    out_line
        call    print_page
        call    plot_drawing
        mov     al, [failed]
        mov     ah, 4Ch
        int     21h

; ---------------------------------------------------------------- MR40.PAR
; par_name: MRD_PARS with a backslash and MR40.PAR, else our own folder's MR40.PAR.
find_par:
        push    ds
        mov     es, [cs:2Ch]            ; scan the environment with es:di
        xor     di, di
.var:
        cmp     byte [es:di], 0
        je      .own
        mov     si, t_mrd_pars
        mov     cx, 9
        push    di
        repe    cmpsb
        jne     .skip
        cmp     byte [es:di], 0         ; MRD_PARS= with nothing after it
        je      .skip
        add     sp, 2
        call    to_par_name             ; copy the value
.copy:
        lodsb
        or      al, al
        jz      .copied
        stosb
        loop    .copy
.copied:
        cmp     byte [es:di - 1], '\'
        je      .name
        mov     al, '\'
        stosb
        jmp     .name
.skip:
        pop     di
.end_var:
        inc     di
        cmp     byte [es:di - 1], 0
        jne     .end_var
        jmp     .var
.own:   ; behind the environment's last 0: a count word, then the program's path
        add     di, 3
        call    to_par_name
        mov     bx, di                  ; behind the last \ or :
.path:
        lodsb
        or      al, al
        jz      .cut
        stosb
        cmp     al, '\'
        je      .sep
        cmp     al, ':'
        jne     .next
.sep:
        mov     bx, di
.next:
        loop    .path
.cut:
        mov     di, bx
.name:
        pop     ds
        mov     si, t_par_file
.tail:
        lodsb
        stosb
        or      al, al
        jnz     .tail
        push    cs
        pop     es
        ret

; From the environment's text at es:di to par_name: ds:si that text, es:di par_name,
; cx the room.
to_par_name:
        push    es
        pop     ds
        mov     si, di
        push    cs
        pop     es
        mov     di, par_name
        mov     cx, NAME_ROOM - 10
        ret

; Reads MR40.PAR into par_buf (par_end behind it); ends the program with a message when
; it cannot be read or has fewer than 27 lines.
read_par:
        mov     ax, 3D00h
        mov     dx, par_name
        int     21h
        jnc     .open
        mov     si, t_missing
        cmp     ax, 2
        je      .fail
        cmp     ax, 3
        je      .fail
        mov     si, t_unreadable
        jmp     .fail
.open:
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, PAR_ROOM
        mov     dx, par_buf
        int     21h
        mov     si, t_unreadable
        jc      .fail
        add     ax, par_buf
        mov     [par_end], ax
        mov     ah, 3Eh
        int     21h
        mov     bx, 27
        call    line_start
        cmp     si, [par_end]
        mov     si, t_incomplete
        jae     .fail
        ret
.fail:
        push    si
        mov     si, t_par_head
        call    out_str
        mov     si, par_name
        call    out_str
        mov     al, ' '
        call    out_char
        pop     si
        call    out_str
        mov     al, '.'
        call    out_char
        call    out_line
        mov     ax, 4C01h
        int     21h

; The start of line BX (from 1) of MR40.PAR in si; par_end when there is none.
line_start:
        mov     si, par_buf
.line:
        dec     bx
        jz      .out
.char:
        cmp     si, [par_end]
        jae     .out
        lodsb
        cmp     al, 10
        jne     .char
        jmp     .line
.out:
        ret

; Line BX of MR40.PAR (without its CR LF) to di, 0 behind it; cx the room, di behind
; what was copied.
line_copy:
        call    line_start
.char:
        cmp     si, [par_end]
        jae     .end
        lodsb
        cmp     al, 13
        je      .end
        cmp     al, 10
        je      .end
        stosb
        loop    .char
.end:
        mov     byte [di], 0
        ret

; The vector of line BX: decimal, 0 to 255 (AL); carry when the line is no such number.
vector_of:
        mov     di, word_buf
        mov     cx, 8
        call    line_copy
        mov     si, word_buf
        xor     ax, ax
        xor     cx, cx
.digit:
        mov     bl, [si]
        or      bl, bl
        jz      .end
        sub     bl, '0'
        cmp     bl, 9
        ja      .bad
        mov     bh, 10
        mul     bh
        add     al, bl
        adc     ah, 0
        inc     si
        inc     cx
        cmp     cx, 3
        ja      .bad
        jmp     .digit
.end:
        jcxz    .bad
        or      ah, ah
        jnz     .bad
        clc
        ret
.bad:
        stc
        ret

; Carry when vector AL has nobody in DOS (0000:0000); else it is the vector int_call calls.
vector_hooked:
        mov     [int_no], al
        mov     [vector], al
        push    es
        push    bx
        mov     ah, 35h
        int     21h
        mov     ax, es
        or      ax, bx
        pop     bx
        pop     es
        jnz     .yes
        stc
        ret
.yes:
        clc
        ret

; The driver's interrupt with AX, CX, DX, SI as set (BX, DI and BP 0, DS and ES ours).
int_call:
        push    bx
        push    di
        push    bp
        xor     bx, bx
        xor     di, di
        xor     bp, bp
        db      0CDh                    ; INT n, n set by vector_hooked
int_no  db      0
        pop     bp
        pop     di
        pop     bx
        ret

; A call without data: AX as set, CX and DX 0.
simple_call:
        xor     cx, cx
        xor     dx, dx
        jmp     int_call

; The port's status after a job (BIOS function 02h of INT 17h for port DX, from 0):
; carry and the reason written out when it has a fault bit.
port_fault:
        push    dx
        mov     ah, 2
        int     17h
        pop     dx
        test    ah, FAULT_BITS
        jz      .ok
        push    ax
        mov     si, t_lpt
        call    out_str
        mov     ax, dx
        inc     ax
        call    out_dec
        mov     si, t_not_ready
        call    out_str
        pop     ax
        mov     al, ah
        call    out_hex2
        mov     si, t_status_end
        call    out_str
        stc
        ret
.ok:
        clc
        ret

; "Drucker: " or "Plotter: " as si says, then the vector as 79h.
device_vector:
        call    out_str
        mov     al, [vector]
        call    out_hex2
        mov     al, 'h'
        jmp     out_char

; ---------------------------------------------------------------- the page
print_page:
        mov     bx, 26
        call    vector_of
        mov     si, t_printer_none
        jc      say_failure
        call    vector_hooked
        mov     si, t_printer
        mov     di, t_no_driver
        jc      vector_failure
        mov     ax, 4
        xor     cx, cx
        xor     dx, dx
        call    int_call
        mov     ax, 5
        xor     cx, cx
        xor     dx, dx
        call    int_call
        mov     si, t_printer_drv
        mov     di, t_no_answer
        or      cx, cx                  ; a page of no rows: the driver did not answer
        jz      vector_failure
        inc     dx
        mov     [width], dx
        mov     [height], cx
        cmp     dx, MAX_WIDTH
        ja      .too_wide
        mov     ax, 1
        call    simple_call
        mov     word [band_row], 0
.band:
        mov     ax, [band_row]
        add     ax, 8
        cmp     ax, [height]
        ja      .end
        mov     ax, 6
        call    simple_call
        call    make_band
        mov     ax, 2
        mov     cx, [width]
        mov     si, band
        call    int_call
        add     word [band_row], 8
        jmp     .band
.end:
        mov     ax, 3
        call    simple_call
        xor     ax, ax
        call    simple_call             ; the port (CX, from 0)
        mov     si, t_printer_at
        call    device_vector
        mov     dx, cx
        push    word [out_at]
        mov     si, t_page_lost
        call    out_str
        call    port_fault
        pop     ax
        jc      failure
        mov     [out_at], ax            ; printed: the other ending
        mov     si, t_page_with
        call    out_str
        mov     ax, [width]
        call    out_dec
        mov     si, t_times
        call    out_str
        mov     ax, [height]
        call    out_dec
        mov     si, t_page_done
        call    out_str
        jmp     out_line
.too_wide:
        mov     si, t_printer_at
        call    device_vector
        mov     si, t_page_lost
        call    out_str
        mov     si, t_too_wide
        call    out_str
        jmp     failure

; The end of a job that failed: the device's head at si, its vector and the rest at di
; (vector_failure), or the rest at si (say_failure), or what the line holds (failure);
; the run then ends with exit code 1.
vector_failure:
        call    device_vector
        mov     si, di
say_failure:
        call    out_str
failure:
        call    out_line
        mov     byte [failed], 1
        ret

; The band at band_row: one byte per column, bit 7 its top row; the frame four dots
; wide, the diagonals from corner to corner two dots thick.
make_band:
        ; the rows of the frame's top and bottom in this band
        xor     bl, bl
        mov     dx, [band_row]
        mov     bh, 80h
        mov     cx, 8
.rows:
        cmp     dx, 4
        jb      .full
        mov     ax, [height]
        sub     ax, 4
        cmp     dx, ax
        jb      .row_next
.full:
        or      bl, bh
.row_next:
        inc     dx
        shr     bh, 1
        loop    .rows
        mov     [frame_rows], bl
        ; the diagonal's row y of column x, y = x * (height - 1) / (width - 1), kept
        ; as a quotient and its remainder
        mov     ax, [height]
        dec     ax
        mov     [rise], ax
        mov     ax, [width]
        dec     ax
        jnz     .run
        inc     ax
.run:
        mov     [run], ax
        mov     word [diag_y], 0
        mov     word [diag_rest], 0
        mov     di, band
        xor     cx, cx                  ; the column
.column:
        mov     al, [frame_rows]
        cmp     cx, 4
        jb      .side
        mov     dx, [width]
        sub     dx, 4
        cmp     cx, dx
        jb      .diagonals
.side:
        mov     al, 0FFh
.diagonals:
        mov     dx, [diag_y]
        call    dot
        inc     dx
        call    dot
        mov     dx, [height]
        dec     dx
        sub     dx, [diag_y]
        call    dot
        dec     dx
        call    dot
        stosb
        ; the next column's row
        mov     dx, [diag_rest]
        add     dx, [rise]
.carry:
        cmp     dx, [run]
        jb      .kept
        sub     dx, [run]
        inc     word [diag_y]
        jmp     .carry
.kept:
        mov     [diag_rest], dx
        inc     cx
        cmp     cx, [width]
        jb      .column
        ret

; Row DX of the page into the band byte AL when it lies in the band.
dot:
        push    cx
        push    dx
        sub     dx, [band_row]
        cmp     dx, 8
        jae     .out
        mov     cl, dl
        mov     ah, 80h
        shr     ah, cl
        or      al, ah
.out:
        pop     dx
        pop     cx
        ret

; ---------------------------------------------------------------- the drawing
plot_drawing:
        mov     bx, 27
        call    vector_of
        mov     si, t_plotter_none
        jc      say_failure
        call    vector_hooked
        mov     si, t_plotter
        mov     di, t_no_driver
        jc      vector_failure
        mov     byte [cmd_buf], 'f'
        mov     cx, 1
        mov     dx, 0FFFFh              ; the port comes back in DX: no answer leaves it
        call    command
        mov     si, t_plotter_drv
        mov     di, t_no_answer
        cmp     dx, 0FFFFh
        je      vector_failure
        mov     [to_file], cl
        mov     [plot_port], dx
        mov     byte [cmd_buf], 'z'
        mov     cx, 1
        call    plain_command
        mov     [step], cx
        cmp     byte [to_file], 1
        jne     .drawing
        ; the file: the drawing directory and MUSTER.DWG, at most 40 characters
        mov     di, file_cmd
        mov     al, 'd'
        stosb
        mov     bx, 4
        mov     cx, NAME_ROOM - 12
        call    line_copy
        mov     si, t_drawing_file
.file:
        lodsb
        stosb
        or      al, al
        jnz     .file
        dec     di
        mov     cx, di
        sub     cx, file_cmd
        cmp     cx, 41
        ja      .long_name
        xor     ax, ax
        xor     dx, dx
        mov     si, file_cmd
        call    int_call
        cmp     cx, 1
        jne     .not_made
.drawing:
        mov     byte [cmd_buf], 'i'
        mov     cx, 1
        call    plain_command
        mov     si, drawing
.next:
        cmp     byte [si], 0
        je      .end
        call    make_command
        push    si
        call    plain_command
        pop     si
        jmp     .next
.end:
        mov     byte [cmd_buf], 'h'
        mov     cx, 1
        call    plain_command
        mov     si, t_plotter_at
        call    device_vector
        mov     dx, [plot_port]
        or      dx, dx
        jz      .done
        push    word [out_at]
        mov     si, t_drawing_lost
        call    out_str
        dec     dx
        call    port_fault
        pop     ax
        jc      failure
        mov     [out_at], ax
.done:
        cmp     byte [to_file], 1
        jne     .sent
        mov     si, t_drawing_named
        call    out_str
        mov     si, file_cmd + 1
        call    out_str
        mov     si, t_drawing_ending
        call    out_str
        jmp     out_line
.sent:
        mov     si, t_drawing_sent
        call    out_str
        mov     ax, [plot_port]
        or      ax, ax
        jz      .serial
        mov     si, t_to_lpt
        call    out_str
        call    out_dec
        jmp     .sent_end
.serial:
        mov     si, t_serial
        call    out_str
.sent_end:
        mov     si, t_sent_end
        call    out_str
        jmp     out_line
.long_name:
        mov     si, t_long_name
        jmp     .name_fail
.not_made:
        mov     si, t_not_made
.name_fail:
        call    out_str
        mov     si, file_cmd + 1
        jmp     say_failure

; The command in cmd_buf, CX bytes, with DX 0 (command) or as set (plain_command sets
; it to 0); CX and DX as the driver answered.
plain_command:
        xor     dx, dx
command:
        xor     ax, ax
        mov     si, cmd_buf
        jmp     int_call

; The command of the table entry at si into cmd_buf (CX its length), si behind the
; entry: its letter, its fields in millimetres turned into plotter steps (mm * 100000 /
; step, or as they are without a step), then its fields that go as they are.
make_command:
        mov     di, cmd_buf
        movsb                           ; the letter
        lodsb
        mov     cl, al
        xor     ch, ch
        jcxz    .rest
.field:
        cmp     di, cmd_buf + 1
        je      .first
        mov     al, ','
        stosb
.first:
        lodsw
        push    cx
        push    si
        call    steps
        call    put_dec32
        pop     si
        pop     cx
        loop    .field
.rest:
        cmp     byte [si], 0
        je      .end
        cmp     di, cmd_buf + 1
        je      .text
        mov     al, ','
        stosb
.text:
        lodsb
        or      al, al
        jz      .done
        stosb
        jmp     .text
.end:
        inc     si
.done:
        mov     cx, di
        sub     cx, cmd_buf
        ret

; Millimetres AX in plotter steps: DX:AX = AX * 100000 / step (AX as it is, DX 0,
; without a step).
steps:
        xor     dx, dx
        mov     bx, [step]
        or      bx, bx
        jz      .out
        mov     cx, 10000
        mul     cx                      ; DX:AX = mm * 10000
        ; times 10
        push    dx
        mov     cx, 10
        mul     cx                      ; the low word's part
        mov     si, dx
        mov     [low_word], ax
        pop     ax
        mul     cx
        add     ax, si                  ; the high word (the product fits 32 bits)
        ; divided by the step: the high word first, then the low word with its rest
        xor     dx, dx
        div     bx
        mov     si, ax
        mov     ax, [low_word]
        div     bx
        mov     dx, si
.out:
        ret

; DX:AX in decimal to di.
put_dec32:
        mov     bx, 10
        xor     cx, cx
.digit:
        ; DX:AX / 10, the remainder the next digit from the right
        push    ax
        mov     ax, dx
        xor     dx, dx
        div     bx
        mov     si, ax
        pop     ax
        div     bx
        push    dx
        inc     cx
        mov     dx, si
        or      si, ax
        jnz     .digit
.put:
        pop     ax
        add     al, '0'
        stosb
        loop    .put
        ret

; ---------------------------------------------------------------- output
; Zero-terminated text at si to the line being made.
out_str:
        push    ax
.char:
        lodsb
        or      al, al
        jz      .out
        call    out_char
        jmp     .char
.out:
        pop     ax
        ret

out_char:
        push    di
        mov     di, [out_at]
        cmp     di, out_buf + 250
        jae     .full
        mov     [di], al
        inc     word [out_at]
.full:
        pop     di
        ret

; AX in decimal.
out_dec:
        push    ax
        push    bx
        push    cx
        push    dx
        mov     bx, 10
        xor     cx, cx
.digit:
        xor     dx, dx
        div     bx
        push    dx
        inc     cx
        or      ax, ax
        jnz     .digit
.put:
        pop     ax
        add     al, '0'
        call    out_char
        loop    .put
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

; AL as two hexadecimal digits.
out_hex2:
        push    ax
        push    cx
        mov     ah, al
        mov     cl, 4
        shr     al, cl
        call    .digit
        mov     al, ah
        and     al, 0Fh
        call    .digit
        pop     cx
        pop     ax
        ret
.digit:
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 7
.put:
        jmp     out_char

; The line made so far, CR LF behind it, to standard output.
out_line:
        push    ax
        push    bx
        push    cx
        push    dx
        mov     al, 13
        call    out_char
        mov     al, 10
        call    out_char
        mov     ah, 40h
        mov     bx, 1
        mov     cx, [out_at]
        mov     dx, out_buf
        sub     cx, dx
        int     21h
        mov     word [out_at], out_buf
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

; ---------------------------------------------------------------- data
; The sample drawing, as the Linux stand-in plots it: each command its letter, the
; number of its fields in millimetres, those fields, then the fields that go as they
; are (0-terminated); a 0 letter ends the table.
%macro cmd 2-*
        db      %1
%ifidn %2, none
        db      0
%rotate 2
%rep %0 - 2
        db      %1
%rotate 1
%endrep
%else
        db      %2
%rotate 2
%rep %0 - 2
%ifnum %1
        dw      %1
%else
        db      %1
%endif
%rotate 1
%endrep
%endif
        db      0
%endmacro

drawing:
        cmd     'p', none, "01"
        cmd     's', none, "0"
        cmd     'm', 2, 10, 10          ; the frame
        cmd     'l', 2, 190, 10
        cmd     'l', 2, 190, 130
        cmd     'l', 2, 10, 130
        cmd     'l', 2, 10, 10
        cmd     'p', none, "02"
        cmd     's', none, "2"
        cmd     'm', 2, 10, 10          ; a diagonal, dashed
        cmd     'l', 2, 190, 130
        cmd     'p', none, "03"
        cmd     's', none, "0"
        cmd     'k', 3, 100, 70, 40     ; a circle about the middle
        cmd     's', none, "3"
        cmd     'b', 3, 100, 70, 25, "0,1800"   ; its upper half again, dotted
        cmd     'p', none, "04"
        cmd     's', none, "5"
        cmd     'b', 3, 100, 70, 25, "1800,2700"
        cmd     's', none, "0"
        cmd     'g', 2, 5, 4            ; text 5 mm high, left to right
        cmd     'n', none, "10,0"
        cmd     't', 2, 20, 115, "MERIDA 4.0"
        cmd     't', 2, 20, 20, "Musterzeichnung"
        db      0

t_mrd_pars      db "MRD_PARS="
t_par_file      db "MR40.PAR", 0
t_params        db "MR40 (Stellvertreter des CAD-Programms): Parameter aus ", 0
t_par_head      db "MR40: die Parameterdatei ", 0
t_missing       db "fehlt", 0
t_unreadable    db "ist nicht lesbar", 0
t_incomplete    db "ist unvollst", 84h, "ndig", 0
t_printer_none  db "Drucker: kein Interrupt-Vektor in MR40.PAR.", 0
t_plotter_none  db "Plotter: kein Interrupt-Vektor in MR40.PAR.", 0
t_printer       db "Drucker: an Vektor ", 0
t_plotter       db "Plotter: an Vektor ", 0
t_no_driver     db " ist kein Treiber geladen.", 0
t_printer_drv   db "Drucker: der Treiber an Vektor ", 0
t_plotter_drv   db "Plotter: der Treiber an Vektor ", 0
t_no_answer     db " antwortet nicht.", 0
t_printer_at    db "Drucker an Vektor ", 0
t_plotter_at    db "Plotter an Vektor ", 0
t_page_lost     db ": Musterseite nicht gedruckt: ", 0
t_page_with     db ": Musterseite mit ", 0
t_times         db " x ", 0
t_page_done     db " Punkten gedruckt.", 0
t_too_wide      db "die Seite ist breiter als 4096 Punkte", 0
t_lpt           db "LPT", 0
t_to_lpt        db "an LPT", 0
t_not_ready     db " ist nicht bereit (Status ", 0
t_status_end    db "h)", 0
t_drawing_file  db "MUSTER.DWG", 0
t_long_name     db "Plotter: der Name der Zeichnungsdatei ist l", 84h, "nger als 40 Zeichen: ", 0
t_not_made      db "Plotter: der Treiber konnte die Zeichnungsdatei nicht anlegen: ", 0
t_drawing_lost  db ": Musterzeichnung nicht geplottet: ", 0
t_drawing_named db ": Musterzeichnung geplottet, Dateiname an den Treiber ", 0
t_drawing_ending db " (die Endung gibt der Treiber).", 0
t_drawing_sent  db ": Musterzeichnung ", 0
t_serial        db "an die serielle Schnittstelle", 0
t_sent_end      db " geschickt.", 0

failed      db 0
vector      db 0
to_file     db 0
frame_rows  db 0
out_at      dw out_buf
par_end     dw par_buf
width       dw 0
height      dw 0
band_row    dw 0
rise        dw 0
run         dw 0
diag_y      dw 0
diag_rest   dw 0
plot_port   dw 0
step        dw 0
low_word    dw 0

section .bss
par_name    resb NAME_ROOM
word_buf    resb 10
out_buf     resb 256
cmd_buf     resb 128
file_cmd    resb NAME_ROOM
band        resb MAX_WIDTH
par_buf     resb PAR_ROOM
