; The resident DOS forwarder: a DOS program (COM format) that stands in DOS for one of
; the Linux drivers. Copied under a driver's DOS name (PCL300.EXE, HPGLFILE.EXE, ...)
; and started with that driver's command line, it asks the host bridge over COM1 to
; check the command line, tests the vector in DOS, has the host hook the vector (the
; bridge starts or finds the Linux driver), hooks the vector in DOS, prints what the
; host sent (the driver's banner or message) and stays resident. From then on every
; call to the vector goes to the host as a frame of the line protocol described in
; tools/bridge/line.h; the constants below repeat it.
;
; The UART is the 8250 at 3F8h, polled, 115200 baud, 8 data bits, no parity, one stop
; bit. Calls whose registers come back unchanged return as soon as their frame is on
; the line; the others wait for the host's reply and return its CX and DX. The end of
; a page or a text (printer functions 3 and 10) and of a drawing ('h') wait for the
; host too, so that a DOS program that ends after its job (and DOSBox after it) never
; loses the job's last calls.
cpu 8086
org 100h

KIND_AHEAD  equ 'C'
KIND_REPLY  equ 'Q'
KIND_START  equ 'S'
ANS_REPLY   equ 'R'
ANS_START   equ 'T'
MODE_CHECK  equ 0
MODE_HOOK   equ 1
OUTCOME_END equ 1
FAMILY_PRINTER equ 0
MAX_TEXT    equ 1024
TICKS_REPLY equ 728             ; 40 s for a reply (a driver busy with another caller)
TICKS_START equ 182             ; 10 s for the host's answer at start-up

start:
        jmp     near init
mark    db      "MERIDA-DOS-TREIBER"    ; at offset 3: merida knows us by it

; ---------------------------------------------------------------- resident part
vector      db 0
family      db 0
kind        db 0
count       dw 0
regs:                           ; the caller's registers, in the line's order
r_ax        dw 0
r_bx        dw 0
r_cx        dw 0
r_dx        dw 0
r_si        dw 0
r_di        dw 0
r_ds        dw 0
r_es        dw 0
r_bp        dw 0
last        times 9 dw 0        ; the registers of the previous call frame on the line

; The interrupt entry. Everything but CX and DX (and those unless the call has a
; reply) goes back as it came; interrupts are allowed while we wait on the line.
handler:
        sti
        mov     [cs:r_ax], ax
        mov     [cs:r_bx], bx
        mov     [cs:r_cx], cx
        mov     [cs:r_dx], dx
        mov     [cs:r_si], si
        mov     [cs:r_di], di
        mov     [cs:r_ds], ds
        mov     [cs:r_es], es
        mov     [cs:r_bp], bp
        push    ax
        push    bx
        push    si
        push    di
        push    ds
        push    es
        push    bp
        ; what the call carries and whether it has a reply
        mov     byte [cs:kind], KIND_AHEAD
        mov     word [cs:count], 0
        cmp     byte [cs:family], FAMILY_PRINTER
        jne     .plotter
        cmp     ax, 0
        je      .reply
        cmp     ax, 4
        je      .reply
        cmp     ax, 5
        je      .reply
        cmp     ax, 3                   ; graphics end and text end: the DOS program goes
        je      .reply                  ; on when its page is on the host
        cmp     ax, 10
        je      .reply
        cmp     ax, 2
        je      .data
        cmp     ax, 11
        je      .data
        jmp     .send
.plotter:
        mov     [cs:count], cx
        jcxz    .send
        mov     al, [si]
        cmp     al, 'f'
        je      .reply
        cmp     al, 'd'
        je      .reply
        cmp     al, 'z'
        je      .reply
        cmp     al, 'h'                 ; the end of a drawing, as the end of a page
        je      .reply
        jmp     .send
.data:
        mov     [cs:count], cx
        jmp     .send
.reply:
        mov     byte [cs:kind], KIND_REPLY
.send:
        cmp     byte [cs:dead], 0
        jne     .done
        cmp     byte [cs:kind], KIND_REPLY
        jne     .frame
        call    drain
.frame:
        call    send_call
        cmp     byte [cs:kind], KIND_REPLY
        jne     .done
        call    take_reply
.done:
        pop     bp
        pop     es
        pop     ds
        pop     di
        pop     si
        pop     bx
        pop     ax
        mov     cx, [cs:r_cx]
        mov     dx, [cs:r_dx]
        iret

; Sends the call frame: kind, vector, mask, the changed registers, count, coded data.
send_call:
        mov     al, [cs:kind]
        call    send_byte
        mov     al, [cs:vector]
        call    send_byte
        ; mask of the registers that differ from the previous frame's
        xor     bx, bx
        mov     cx, 9
        mov     di, 8 * 2
.mask:
        shl     bx, 1
        mov     ax, [cs:regs + di]
        cmp     ax, [cs:last + di]
        je      .same
        or      bx, 1
.same:
        sub     di, 2
        loop    .mask
        mov     al, bl
        call    send_byte
        mov     al, bh
        call    send_byte
        xor     di, di
.regs:
        shr     bx, 1
        jnc     .next
        mov     ax, [cs:regs + di]
        mov     [cs:last + di], ax
        call    send_byte
        mov     al, ah
        call    send_byte
.next:
        add     di, 2
        cmp     di, 9 * 2
        jb      .regs
        mov     cx, [cs:count]
        mov     al, cl
        call    send_byte
        mov     al, ch
        call    send_byte
        mov     si, [cs:r_si]
        cld
.code:  ; a byte other than 0 as it is, a run of zeros as 0 and its length
        jcxz    .end
        lodsb
        dec     cx
        or      al, al
        jnz     .literal
        mov     bl, 1
.run:
        jcxz    .runend
        cmp     bl, 255
        je      .runend
        cmp     byte [si], 0
        jne     .runend
        inc     si
        dec     cx
        inc     bl
        jmp     .run
.runend:
        xor     al, al
        call    send_byte
        mov     al, bl
.literal:
        call    send_byte
        jmp     .code
.end:
        ret

; Waits for 'R', the vector, CX and DX, and puts CX and DX into the saved registers.
; A reply that does not come leaves them unchanged.
take_reply:
        mov     word [cs:limit], TICKS_REPLY
.kind:
        call    recv_byte
        jc      .none
        cmp     al, ANS_REPLY
        jne     .kind
        call    recv_byte
        jc      .none
        call    recv_word
        jc      .none
        mov     bx, ax
        call    recv_word
        jc      .none
        mov     [cs:r_cx], bx
        mov     [cs:r_dx], ax
.none:
        ret

%include "line.inc"

resident_end:

; ---------------------------------------------------------------- start-up
init:
        cld
        call    uart_init
        call    drain
        mov     byte [start_mode], MODE_CHECK
        call    ask_host
        jc      no_host
        cmp     byte [outcome], OUTCOME_END
        je      quit
        ; the vector must be free in DOS before we hook it
        mov     ah, 35h
        mov     al, [vector]
        int     21h
        mov     ax, es
        or      ax, bx
        jnz     quit_silent
        mov     byte [start_mode], MODE_HOOK
        call    ask_host
        jc      no_host
        cmp     byte [outcome], OUTCOME_END
        je      quit
        mov     ah, 25h
        mov     al, [vector]
        mov     dx, handler
        int     21h
        call    print_text
        ; stay resident with the part above resident_end
        mov     dx, (resident_end - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

no_host:
        mov     dx, no_host_text
        mov     ah, 9
        int     21h
quit_silent:
        mov     ax, 4C00h
        int     21h
quit:
        call    print_text
        mov     ax, 4C00h
        int     21h

; Sends the start frame (mode in start_mode, the program's name and command tail) and
; reads the host's answer into outcome, vector, family and text. Carry: no answer.
ask_host:
        push    cs
        pop     es                      ; the text goes to our own segment
        mov     al, KIND_START
        call    send_byte
        xor     al, al
        call    send_byte
        mov     al, [start_mode]
        call    send_byte
        call    program_name            ; ds:si, cx
        mov     al, cl
        call    send_byte
        call    send_bytes
        push    cs
        pop     ds
        mov     si, 81h
        xor     ch, ch
        mov     cl, [80h]
        cmp     cl, 127
        jbe     .tail
        mov     cl, 127
.tail:
        mov     al, cl
        call    send_byte
        call    send_bytes
        cmp     byte [dead], 0
        jne     .fail
        mov     word [limit], TICKS_START
.kind:
        call    recv_byte
        jc      .fail
        cmp     al, ANS_START
        jne     .kind
        call    recv_byte
        jc      .fail
        mov     [outcome], al
        call    recv_byte
        jc      .fail
        mov     [vector], al
        call    recv_byte
        jc      .fail
        mov     [family], al
        call    recv_word
        jc      .fail
        cmp     ax, MAX_TEXT
        ja      .fail
        mov     [text_length], ax
        mov     cx, ax
        mov     di, text
.text:
        jcxz    .done
        call    recv_byte
        jc      .fail
        stosb
        dec     cx
        jmp     .text
.done:
        clc
        ret
.fail:
        stc
        ret

; cx bytes from ds:si to the line.
send_bytes:
        jcxz    .out
.one:
        lodsb
        call    send_byte
        loop    .one
.out:
        ret

; The program's name as DOS started it, from behind the environment: ds:si, cx bytes.
; Restores ds to our own segment only through the caller (ask_host does).
program_name:
        mov     ds, [cs:2Ch]
        xor     si, si
.var:
        cmp     byte [si], 0
        je      .end
.skip:
        lodsb
        or      al, al
        jnz     .skip
        jmp     .var
.end:
        add     si, 3                   ; the second 0 and the count word
        mov     di, si
        xor     cx, cx
.len:
        cmp     byte [di], 0
        je      .got
        inc     di
        inc     cx
        cmp     cx, 80
        jb      .len
.got:
        ret

print_text:
        mov     ah, 40h
        mov     bx, 1
        mov     cx, [text_length]
        mov     dx, text
        int     21h
        ret

no_host_text db "Keine Antwort vom Linux-Rechner auf COM1: Treiber nicht geladen.", 13, 10, "$"
start_mode  db 0
outcome     db 0
text_length dw 0
text:
