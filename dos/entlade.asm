; ENTLADE for DOS: unloads every resident forwarder (dos/forward.asm) and has the host
; end the Linux drivers of the PC, as the last line of MERIDA.BAT does on Linux.
; A forwarder is known by its mark at offset 103h of the segment its vector points
; into; its vector is set back to 0000:0000 and its memory and environment are given
; back to DOS. Then the host bridge gets an unload frame over COM1 (tools/bridge/line.h)
; and its answer (what entlade said) is printed. Without a bridge on COM1 nothing is
; printed. Exit code 0.
cpu 8086
org 100h

KIND_UNLOAD equ 'U'
ANS_START   equ 'T'
MAX_TEXT    equ 1024
TICKS_ANSWER equ 55             ; 3 s for the host's answer
MARK_LENGTH equ 18

start:
        jmp     near main
mark    db      "MERIDA-DOS-ENTLADE"    ; at offset 3: merida knows us by it

%include "line.inc"

main:
        cld
        mov     byte [vector], 0
.vector:
        mov     ah, 35h
        mov     al, [vector]
        int     21h                     ; es:bx
        mov     ax, es
        or      ax, ax
        jz      .next
        mov     di, 103h
        mov     si, forwarder_mark
        mov     cx, MARK_LENGTH
        repe    cmpsb
        jne     .next
        push    es
        push    ds
        xor     dx, dx
        mov     ds, dx
        mov     ah, 25h
        mov     al, [cs:vector]
        int     21h                     ; the vector is free again
        pop     ds
        pop     es
        push    es
        mov     es, [es:2Ch]            ; the forwarder's environment
        mov     ah, 49h
        int     21h
        pop     es
        mov     ah, 49h                 ; and its program
        int     21h
.next:
        inc     byte [vector]
        jnz     .vector

        ; the host ends the Linux drivers
        call    uart_init
        call    drain
        mov     al, KIND_UNLOAD
        call    send_byte
        xor     al, al
        call    send_byte
        cmp     byte [dead], 0
        jne     .done
        push    cs
        pop     es
        mov     word [limit], TICKS_ANSWER
.kind:
        call    recv_byte
        jc      .done
        cmp     al, ANS_START
        jne     .kind
        mov     cx, 3                   ; outcome, vector, family
.head:
        call    recv_byte
        jc      .done
        loop    .head
        call    recv_word
        jc      .done
        cmp     ax, MAX_TEXT
        ja      .done
        mov     cx, ax
        mov     [text_length], ax
        mov     di, text
.text:
        jcxz    .print
        call    recv_byte
        jc      .done
        stosb
        dec     cx
        jmp     .text
.print:
        mov     ah, 40h
        mov     bx, 1
        mov     cx, [text_length]
        mov     dx, text
        int     21h
.done:
        mov     ax, 4C00h
        int     21h

forwarder_mark db "MERIDA-DOS-TREIBER"
vector      db 0
text_length dw 0
text:
