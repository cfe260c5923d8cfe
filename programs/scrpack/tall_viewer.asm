; tall_viewer: the DOS program that scrpack writes as BASE.COM for a piece taller than the
; screen (--rows all), here as NASM source. scrpack lays out the same bytes itself; the tests
; assemble this file around the BASE.inc of the same piece and compare the two byte for byte.
;     nasm -f bin -I path/to/unpack86/ -DSCREEN_INCLUDE='"art.inc"' -DSCREEN_UNPACK=art_unpack \
;          -DROWS=n [-DNO_BLINK] [-DSCROLL=n] -o ART.COM tall_viewer.asm
; It unpacks the ROWS rows (160 bytes each) into the 64 KiB after the program's own segment
; (or says that memory is short and ends with errorlevel 8), sets the 80x25 colour text mode,
; attribute bit 7 blinking (bright backgrounds with NO_BLINK), hides the cursor and shows the
; top 25 rows. Up and Down scroll a row, PgUp and PgDn a screen, Home and End go to the top and
; the bottom; Esc or Enter set the text mode again and return to DOS. With SCROLL, it first
; scrolls by itself from the top to the bottom, SCROLL rows a second, timed by the BIOS clock and
; moved at each vertical retrace: by scan lines on a VGA (the CRTC's preset row scan), a row at
; a time on another card; a key stops it. Then it waits for keys.
; In the model layout the routine's memory (64 KiB and 16,768 bytes) goes to CS + 2000h
; paragraphs, past the rows, and the memory asked of DOS reaches past it.
; Every immediate that depends on the piece is a word (or the blink byte), so that the code
; has one length whatever the piece.

        cpu     8086
        org     100h

%ifndef SCROLL
%define SCROLL 0
%endif
%ifdef NO_BLINK
%define BLINK 0
%else
%define BLINK 1
%endif
%ifndef SCREEN_MODEL_TABLES
%define SCREEN_MODEL_TABLES 2000h               ; the model routine's tables, past the rows
%endif
TOP_LAST        equ ROWS - 25                   ; the top row shown at the bottom of the piece

        mov     bx, cs
        add     bx, 1000h               ; the rows: the 64 KiB after the program's segment
        mov     ax, bx
        add     ax, strict word PARAGRAPHS  ; (set after the include)
        cmp     ax, [2]                 ; the PSP: the first paragraph beyond our memory
        jbe     room
        mov     dx, no_room
        mov     ah, 09h
        int     21h
        mov     ax, 4C08h               ; errorlevel 8: not enough memory
        int     21h
room:
        mov     es, bx
        xor     di, di
        cld
        call    SCREEN_UNPACK
        mov     ax, 0003h               ; 80x25 colour text mode, screen cleared
        int     10h
        mov     ax, 1003h               ; attribute bit 7: blink (1) or bright background (0)
        mov     bl, BLINK
        int     10h
        mov     ah, 01h                 ; hide the cursor
        mov     cx, 2000h
        int     10h
        xor     bp, bp                  ; BP: the row shown at the top
        mov     si, strict word SCROLL * 80 ; scan lines a second (16 a row) times 5 / 91 ticks
        test    si, si
        jz      show
        mov     ax, 1A00h               ; a VGA scrolls by scan lines; another card by rows
        int     10h
        cmp     al, 1Ah
        je      .vga
        mov     word [line_mask], 0FFF0h
.vga:
        call    draw
        mov     ax, 40h
        mov     es, ax
        mov     di, [es:6Ch]            ; the BIOS clock's ticks at the start
scroll:
        mov     ah, 01h                 ; a key stops the scroll
        int     16h
        jnz     stop
        mov     ax, 40h
        mov     es, ax
        mov     ax, [es:6Ch]
        sub     ax, di                  ; ticks since the start
        mul     si
        cmp     dx, 91                  ; far past the end (or the clock went round)
        jae     bottom
        mov     cx, 91
        div     cx                      ; AX: the scan line at the top of the screen by now
        cmp     ax, strict word TOP_LAST * 16
        jae     bottom
        and     ax, [line_mask]
        mov     bx, ax
        and     bx, 15                  ; BX: its line in its row
        mov     cl, 4
        shr     ax, cl                  ; AX: its row
        push    ax
        mov     dx, 3DAh                ; the end of a retrace, then the start of the next
.in_retrace:
        in      al, dx
        test    al, 08h
        jnz     .in_retrace
.before_retrace:
        in      al, dx
        test    al, 08h
        jz      .before_retrace
        pop     ax
        cmp     ax, bp
        je      .line
        mov     bp, ax
        call    draw
.line:
        call    preset_row_scan
        jmp     scroll
stop:
        xor     bx, bx
        call    preset_row_scan
        jmp     show
bottom:
        xor     bx, bx
        call    preset_row_scan
        mov     bp, strict word TOP_LAST
show:
        call    draw
wait_key:
        xor     ah, ah
        int     16h
        cmp     al, 1Bh                 ; Esc
        je      done
        cmp     al, 0Dh                 ; Enter
        je      done
        mov     bx, bp
        cmp     ah, 48h                 ; Up: a row
        jne     .down
        dec     bx
.down:
        cmp     ah, 50h                 ; Down: a row
        jne     .page_up
        inc     bx
.page_up:
        cmp     ah, 49h                 ; PgUp: a screen
        jne     .page_down
        sub     bx, 25
.page_down:
        cmp     ah, 51h                 ; PgDn: a screen
        jne     .home
        add     bx, 25
.home:
        cmp     ah, 47h                 ; Home: the top
        jne     .end
        xor     bx, bx
.end:
        cmp     ah, 4Fh                 ; End: the bottom
        jne     .clamp
        mov     bx, strict word TOP_LAST
.clamp:
        test    bx, bx
        jns     .not_above
        xor     bx, bx
.not_above:
        cmp     bx, strict word TOP_LAST
        jbe     .not_below
        mov     bx, strict word TOP_LAST
.not_below:
        mov     bp, bx
        jmp     show
done:
        mov     ax, 0003h               ; the text mode as DOS had it
        int     10h
        ret

; The CRTC's preset row scan (the scan line of the top row shown first) to BL, on a VGA only;
; AX and DX change.
preset_row_scan:
        cmp     byte [line_mask], 0F0h
        je      .done
        mov     dx, 3D4h
        mov     al, 08h
        mov     ah, bl
        out     dx, ax
.done:
        ret

; The 26 rows from row BP on into B800h:0000h (the 26th shows while the screen is scrolled by
; scan lines); AX, CX, DX and ES change.
draw:
        push    si
        push    di
        push    ds
        mov     ax, 0B800h
        mov     es, ax
        mov     ax, cs
        add     ax, 1000h
        mov     ds, ax
        mov     ax, 160
        mul     bp
        mov     si, ax
        xor     di, di
        mov     cx, 26 * 80
        rep     movsw
        pop     ds
        pop     di
        pop     si
        ret

line_mask dw    0FFFFh                  ; 0FFF0h: a row at a time
no_room db      'Not enough memory for the rows of the piece.', 13, 10, '$'

%include SCREEN_INCLUDE

; The paragraphs from CS + 1000h on that must be the program's: the rows', or in the model
; layout (its .inc defines the guard) up to the end of the routine's tables.
%ifdef SCREEN_MODEL_UNPACK_INCLUDED
PARAGRAPHS      equ SCREEN_MODEL_TABLES - 1000h + (65536 + 16768 + 15) / 16
%else
PARAGRAPHS      equ (ROWS * 160 + 15) / 16
%endif
