; INT86.COM: interrupt calls from the DOS command line, the DOS side of the host's
; int86, so that the road from a DOS program through the forwarder and the bridge to
; the Linux driver can be tried without the CAD program.
;
;   INT86 VEC [AX=n] [BX=n] [CX=n] [DX=n] [TEXT]   one call, registers printed after it
;   INT86 VEC --print BILD.PBM                      one page through the printer functions
;   INT86 VEC --plot DATEI                          one plotter call per line of DATEI
;
; n is decimal, or hexadecimal with a trailing h. TEXT is the bytes at DS:SI and sets CX
; to its length unless CX= is given. --print takes a P4 image and makes the calls the
; host's int86 makes: 4 and 5, 1, then for each band of 8 rows from the top 6 and 2
; with the band's bytes (bit 7 the top row), then 3; the image is cut or padded white
; to the page function 5 reports. --plot prints the registers of each 'f', 'z' and
; 'd' reply. Exit code 0, or 1 with a message.
cpu 8086
org 100h

MAX_ROW     equ 1024            ; bytes of an image row we take
MAX_WIDTH   equ 4096            ; dots of a band

start:
        cld
        mov     si, 81h
        call    skip_blanks
        call    hex_byte                ; the vector
        jc      usage
        mov     [int_vector], al
        ; a vector nobody hooked: say so instead of jumping to address 0
        push    es
        mov     ah, 35h
        int     21h
        mov     ax, es
        pop     es
        or      ax, bx
        jz      vector_free
        call    skip_blanks
        cmp     word [si], '--'
        jne     registers
        cmp     word [si + 2], 'pr'
        je      mode_print
        cmp     word [si + 2], 'pl'
        je      mode_plot
        jmp     usage

; ---------------------------------------------------------------- one call
registers:
        cmp     byte [si], 13
        je      .call
        mov     al, [si]
        and     al, 0DFh
        mov     di, reg_ax
        cmp     al, 'A'
        je      .reg
        mov     di, reg_bx
        cmp     al, 'B'
        je      .reg
        mov     di, reg_cx
        cmp     al, 'C'
        je      .reg
        mov     di, reg_dx
        cmp     al, 'D'
        je      .reg
        jmp     .text
.reg:
        mov     al, [si + 1]
        and     al, 0DFh
        cmp     al, 'X'
        jne     .text
        cmp     byte [si + 2], '='
        jne     .text
        add     si, 3
        call    number
        jc      usage
        mov     [di], ax
        cmp     di, reg_cx
        jne     .more
        mov     byte [cx_given], 1
.more:
        call    skip_blanks
        jmp     registers
.text:  ; the rest of the line up to its end or a blank
        mov     [text_at], si
        xor     cx, cx
.len:
        cmp     byte [si], 13
        je      .end
        cmp     byte [si], ' '
        je      .end
        inc     si
        inc     cx
        jmp     .len
.end:
        cmp     byte [cx_given], 0
        jne     .call
        mov     [reg_cx], cx
.call:
        mov     ax, [reg_ax]
        mov     bx, [reg_bx]
        mov     cx, [reg_cx]
        mov     dx, [reg_dx]
        mov     si, [text_at]
        call    interrupt
        call    print_registers
        jmp     exit_ok

; ---------------------------------------------------------------- --print
mode_print:
        call    next_word
        call    open_file
        call    read_pbm_header
        ; page geometry: function 4, then 5 (CX = rows, DX = width - 1)
        mov     ax, 4
        call    interrupt
        mov     ax, 5
        call    interrupt
        inc     dx
        cmp     dx, MAX_WIDTH
        ja      too_wide
        mov     [page_width], dx
        mov     [page_rows], cx
        mov     ax, 1
        call    interrupt
        mov     word [band_row], 0
.band:
        mov     ax, [band_row]
        add     ax, 8
        cmp     ax, [page_rows]
        ja      .end
        mov     ax, 6
        call    interrupt
        call    make_band
        mov     ax, 2
        mov     cx, [page_width]
        mov     si, band
        call    interrupt
        add     word [band_row], 8
        jmp     .band
.end:
        mov     ax, 3
        call    interrupt
        jmp     exit_ok

; The P4 header: "P4", blanks and comments, width, height, one blank.
read_pbm_header:
        call    read_char
        cmp     al, 'P'
        jne     not_pbm
        call    read_char
        cmp     al, '4'
        jne     not_pbm
        call    pbm_number
        mov     [image_width], ax
        call    pbm_number
        mov     [image_rows], ax
        mov     ax, [image_width]
        add     ax, 7
        mov     cl, 3
        shr     ax, cl
        cmp     ax, MAX_ROW
        ja      too_wide
        mov     [row_bytes], ax
        ; the last byte's bits past the width are not part of the image
        mov     cx, [image_width]
        and     cx, 7
        mov     al, 0FFh
        jcxz    .mask
        mov     al, 0FFh
        shr     al, cl
        not     al
.mask:
        mov     [last_mask], al
        ret

; A decimal number of the header after blanks and comments; the blank after it is read.
pbm_number:
.skip:
        call    read_char
        cmp     al, '#'
        je      .comment
        cmp     al, ' '
        je      .skip
        cmp     al, 9
        je      .skip
        cmp     al, 10
        je      .skip
        cmp     al, 13
        je      .skip
        xor     bx, bx
.digit:
        sub     al, '0'
        cmp     al, 9
        ja      not_pbm
        mov     ah, 0
        push    ax
        mov     ax, 10
        mul     bx
        pop     bx
        add     bx, ax
        call    read_char
        cmp     al, ' '
        je      .done
        cmp     al, 9
        je      .done
        cmp     al, 10
        je      .done
        cmp     al, 13
        je      .done
        jmp     .digit
.done:
        mov     ax, bx
        ret
.comment:
        call    read_char
        cmp     al, 10
        jne     .comment
        jmp     .skip

; The band at band_row: the 8 image rows (white past the image), one byte per column,
; bit 7 the top row, page_width columns.
make_band:
        ; the rows: rows_buf holds 8 rows of row_bytes
        mov     di, rows_buf
        mov     bx, [band_row]
        mov     dx, 8
.row:
        mov     cx, [row_bytes]
        cmp     bx, [image_rows]
        jae     .white
        push    di
        push    dx
        push    bx
        call    read_bytes
        pop     bx
        pop     dx
        pop     di
        mov     si, di
        add     si, [row_bytes]
        mov     al, [last_mask]
        and     [si - 1], al
        add     di, [row_bytes]
        jmp     .next
.white:
        xor     al, al
        rep     stosb
.next:
        inc     bx
        dec     dx
        jnz     .row
        ; the columns: 8 dots of each row byte become 8 band bytes
        mov     di, band
        mov     cx, [page_width]
        xor     al, al
        rep     stosb
        xor     bx, bx                  ; row byte index
.group:
        mov     ax, bx
        mov     cl, 3
        shl     ax, cl
        cmp     ax, [page_width]
        jae     .done
        cmp     bx, [row_bytes]
        jae     .done
        ; gather the 8 row bytes of this group into group_bytes, or skip a white one
        mov     si, rows_buf
        add     si, bx
        mov     di, group_bytes
        mov     cx, 8
        xor     dl, dl
.gather:
        mov     al, [si]
        or      dl, al
        stosb
        add     si, [row_bytes]
        loop    .gather
        or      dl, dl
        jz      .skip
        mov     di, band
        mov     ax, bx
        mov     cl, 3
        shl     ax, cl
        add     di, ax
        mov     dh, 80h                 ; the column's bit in the row bytes
.column:
        xor     ah, ah
        mov     si, group_bytes
        mov     cx, 8
.bit:
        shl     ah, 1
        lodsb
        test    al, dh
        jz      .zero
        or      ah, 1
.zero:
        loop    .bit
        mov     [di], ah
        inc     di
        shr     dh, 1
        jnz     .column
.skip:
        inc     bx
        jmp     .group
.done:
        ; columns past the page width were written into the spare room behind it
        ret

; ---------------------------------------------------------------- --plot
mode_plot:
        call    next_word
        call    open_file
.line:
        mov     di, line_buf
        xor     cx, cx
.char:
        call    read_char_eof
        jc      .last
        cmp     al, 10
        je      .call
        cmp     cx, 255
        jae     .char
        stosb
        inc     cx
        jmp     .char
.last:
        jcxz    .end
        call    .send
.end:
        jmp     exit_ok
.call:
        call    .send
        jmp     .line
.send:  ; the line without its CR, as one call
        jcxz    .go
        mov     bx, cx
        cmp     byte [line_buf + bx - 1], 13
        jne     .go
        dec     cx
.go:
        xor     ax, ax
        mov     bx, ax
        mov     dx, ax
        mov     si, line_buf
        push    cx
        call    interrupt
        pop     ax
        or      ax, ax
        jz      .ret
        mov     al, [line_buf]
        cmp     al, 'f'
        je      .print
        cmp     al, 'z'
        je      .print
        cmp     al, 'd'
        jne     .ret
.print:
        call    print_registers
.ret:
        ret

; ---------------------------------------------------------------- helpers
; The interrupt with AX, BX, CX, DX, SI as set (DS our segment); the registers after
; it are kept for print_registers.
interrupt:
        push    bp
        push    di
        db      0CDh                    ; INT n, n patched at start
int_vector:
        db      0
        mov     [out_regs], ax
        mov     [out_regs + 2], bx
        mov     [out_regs + 4], cx
        mov     [out_regs + 6], dx
        mov     [out_regs + 8], si
        mov     [out_regs + 10], di
        mov     [out_regs + 12], ds
        mov     [out_regs + 14], es
        mov     [out_regs + 16], bp
        pop     di
        pop     bp
        ret

; "AX=0000 BX=0000 CX=0001 DX=0002 SI=0000 DI=0000 DS=0000 ES=0000 BP=0000"
print_registers:
        mov     si, reg_names
        mov     bx, out_regs
        mov     cx, 9
.one:
        lodsw
        mov     dl, al
        call    put_char
        mov     dl, ah
        call    put_char
        mov     dl, '='
        call    put_char
        mov     ax, [bx]
        call    put_hex
        add     bx, 2
        cmp     cx, 1
        je      .last
        mov     dl, ' '
        call    put_char
.last:
        loop    .one
        mov     dl, 13
        call    put_char
        mov     dl, 10
        call    put_char
        ret

put_hex:
        push    cx
        mov     cx, 4
.digit:
        push    cx
        mov     cl, 4
        rol     ax, cl
        pop     cx
        mov     dl, al
        and     dl, 0Fh
        add     dl, '0'
        cmp     dl, '9'
        jbe     .put
        add     dl, 7
.put:
        call    put_char
        loop    .digit
        pop     cx
        ret

put_char:
        push    ax
        mov     ah, 2
        int     21h
        pop     ax
        ret

skip_blanks:
        cmp     byte [si], ' '
        jne     .out
        inc     si
        jmp     skip_blanks
.out:
        ret

; si past the current word and the blanks after it.
next_word:
        cmp     byte [si], ' '
        je      skip_blanks
        cmp     byte [si], 13
        je      usage
        inc     si
        jmp     next_word

; Two hexadecimal digits at si (AL); carry when they are not.
hex_byte:
        call    hex_digit
        jc      .out
        mov     ah, al
        call    hex_digit
        jc      .out
        mov     cl, 4
        shl     ah, cl
        or      al, ah
        clc
.out:
        ret

hex_digit:
        mov     al, [si]
        inc     si
        sub     al, '0'
        cmp     al, 9
        jbe     .ok
        and     al, 0DFh
        sub     al, 'A' - '0' - 10
        cmp     al, 10
        jb      .bad
        cmp     al, 15
        ja      .bad
.ok:
        clc
        ret
.bad:
        stc
        ret

; A number at si up to a blank or the end: decimal, or hex with a trailing h (AX);
; carry when it is neither.
number:
        push    bx
        push    di
        mov     di, si
.end:
        cmp     byte [di], ' '
        je      .found
        cmp     byte [di], 13
        je      .found
        inc     di
        jmp     .end
.found:
        cmp     di, si
        je      .bad
        mov     bx, 10
        mov     al, [di - 1]
        and     al, 0DFh
        cmp     al, 'H'
        jne     .digits
        mov     bx, 16
        dec     di
.digits:
        xor     ax, ax
.next:
        cmp     si, di
        je      .done
        push    ax
        call    hex_digit
        mov     cl, al
        pop     ax
        jc      .bad
        xor     ch, ch
        cmp     cx, bx
        jae     .bad
        mul     bx
        jc      .bad
        add     ax, cx
        jc      .bad
        jmp     .next
.done:
        cmp     bx, 16
        jne     .out
        inc     si                      ; the h
.out:
        clc
        pop     di
        pop     bx
        ret
.bad:
        stc
        pop     di
        pop     bx
        ret

; Opens the file named at si (up to a blank or the end) for reading.
open_file:
        mov     dx, si
.end:
        cmp     byte [si], ' '
        je      .found
        cmp     byte [si], 13
        je      .found
        inc     si
        jmp     .end
.found:
        mov     byte [si], 0
        mov     ax, 3D00h
        int     21h
        jc      cannot_open
        mov     [handle], ax
        ret

; The next byte of the file (AL); at its end carry (read_char_eof) or "too short".
read_char:
        call    read_char_eof
        jc      too_short
        ret

read_char_eof:
        push    bx
        push    cx
        push    dx
        push    si
        mov     si, [buf_at]
        cmp     si, [buf_end]
        jb      .have
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, 512
        mov     dx, file_buf
        int     21h
        jc      .eof
        or      ax, ax
        jz      .eof
        mov     si, file_buf
        mov     [buf_end], si
        add     [buf_end], ax
.have:
        lodsb
        mov     [buf_at], si
        clc
        jmp     .out
.eof:
        stc
.out:
        pop     si
        pop     dx
        pop     cx
        pop     bx
        ret

; cx bytes of the file to di ("too short" when the file ends first).
read_bytes:
        jcxz    .out
.one:
        call    read_char
        stosb
        loop    .one
.out:
        ret

usage:
        mov     dx, usage_text
        jmp     fail
vector_free:
        mov     dx, free_text
        jmp     fail
cannot_open:
        mov     dx, open_text
        jmp     fail
not_pbm:
        mov     dx, pbm_text
        jmp     fail
too_short:
        mov     dx, short_text
        jmp     fail
too_wide:
        mov     dx, wide_text
fail:
        mov     ah, 9
        int     21h
        mov     ax, 4C01h
        int     21h
exit_ok:
        mov     ax, 4C00h
        int     21h

usage_text  db "Aufruf: INT86 VEC [AX=n] [BX=n] [CX=n] [DX=n] [TEXT] | VEC --print BILD.PBM | VEC --plot DATEI", 13, 10, "$"
free_text   db "INT86: Auf diesem Interrupt ist kein Treiber geladen.", 13, 10, "$"
open_text   db "INT86: Die Datei l", 84h, "sst sich nicht ", 94h, "ffnen.", 13, 10, "$"
pbm_text    db "INT86: Kein Bild im Format P4.", 13, 10, "$"
short_text  db "INT86: Bilddaten zu kurz", 13, 10, "$"
wide_text   db "INT86: Bild oder Seite zu breit.", 13, 10, "$"
reg_names   db "AXBXCXDXSIDIDSESBP"

reg_ax      dw 0
reg_bx      dw 0
reg_cx      dw 0
reg_dx      dw 0
text_at     dw 0
cx_given    db 0
handle      dw 0
buf_at      dw 0
buf_end     dw 0
image_width dw 0
image_rows  dw 0
row_bytes   dw 0
last_mask   db 0
page_width  dw 0
page_rows   dw 0
band_row    dw 0
out_regs    times 9 dw 0
group_bytes times 8 db 0

section .bss
file_buf    resb 512
line_buf    resb 256
rows_buf    resb 8 * MAX_ROW
band        resb MAX_WIDTH + 8
