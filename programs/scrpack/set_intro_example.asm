; An intro around a set of three screens: scrpack -o pack a.ans b.ans c.ans writes pack.inc,
; and  nasm -f bin -o INTRO.COM set_intro.asm  makes a .COM that shows each screen of the set
; until a key is pressed, then the next, and after the last goes back to DOS.
        cpu     8086
        org     100h

        mov     ax, cs                  ; the set goes to the 64 KiB after the program
        add     ax, 1000h
        mov     es, ax
        xor     di, di
        cld
        call    pack_unpack             ; from pack.inc: pack_bytes bytes at ES:DI
        mov     bp, es                  ; BP: the set's segment
        mov     ax, 0003h               ; 80x25 colour text mode
        int     10h
        mov     ah, 01h                 ; no cursor
        mov     cx, 2000h
        int     10h
        mov     bx, pieces
.show:  mov     si, [bx]                ; the piece's first byte in the set
        push    ds
        mov     ds, bp
        mov     ax, 0B800h
        mov     es, ax
        xor     di, di
        mov     cx, 2000                ; its top 25 rows to the screen
        rep     movsw
        pop     ds
        xor     ah, ah                  ; wait for a key
        int     16h
        add     bx, 2
        cmp     bx, pieces_end
        jb      .show
        mov     ax, 0003h               ; back to a clean text screen
        int     10h
        ret                             ; back to DOS

pieces  dw      pack_1_offset, pack_2_offset, pack_3_offset
pieces_end:

%include "pack.inc"
